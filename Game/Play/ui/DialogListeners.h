#pragma once

#include <memory>

#include "Core/Base/Result.h"

template <class Listener>
class ListenerHandle;

// Kept by a listener of the level's dialogs and emptied when it goes: a
// level is deleted with its screen, and its menu or summary can still be up
// then (the screen replaced under it); the dialog must find nobody to tell.
template <class Listener>
class ListenerCell {
public:
    explicit ListenerCell(Listener* self) : mSelf(std::make_shared<Listener*>(self)) {}
    ~ListenerCell() { *mSelf = nullptr; }
    ListenerCell(const ListenerCell&) = delete;
    ListenerCell& operator=(const ListenerCell&) = delete;

private:
    friend class ListenerHandle<Listener>;
    std::shared_ptr<Listener*> mSelf;
};

// How a dialog holds its listener: null once the listener has gone.
template <class Listener>
class ListenerHandle {
public:
    ListenerHandle() = default;
    explicit ListenerHandle(Listener* listener) : mSelf(listener ? listener->GetCell().mSelf : nullptr) {}
    Listener* Get() const { return mSelf ? *mSelf : nullptr; }

private:
    std::shared_ptr<Listener*> mSelf;
};

// What the in-game menu tells the level it was opened over.
class IngameDialogListener {
public:
    IngameDialogListener() : mCell(this) {}
    virtual ~IngameDialogListener() = default;
    virtual QNResultEnum OnRestart() = 0;
    virtual QNResultEnum OnMainMenu() = 0;
    virtual QNResultEnum OnResume() = 0;
    const ListenerCell<IngameDialogListener>& GetCell() const { return mCell; }

private:
    ListenerCell<IngameDialogListener> mCell;
};

// What the level summary tells its level.
class LevelSummaryDialogListener {
public:
    LevelSummaryDialogListener() : mCell(this) {}
    virtual ~LevelSummaryDialogListener() = default;
    virtual QNResultEnum OnRestart() = 0;
    // The summary has paid the level's stars and their crystals: the level
    // must not pay them again when it goes.
    virtual void OnAwarded() = 0;
    const ListenerCell<LevelSummaryDialogListener>& GetCell() const { return mCell; }

private:
    ListenerCell<LevelSummaryDialogListener> mCell;
};
