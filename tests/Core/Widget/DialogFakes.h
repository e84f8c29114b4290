/*
 * Fakes for the dialog tests. ScopedDialogEffects builds a DialogEffectsManager on a registry of
 * its own and publishes it as the singleton while it lives. TestDialog logs "shown" and "hidden"
 * into a shared Log and flags its deletion. ScriptedEffects, made by ScriptedEffectsData through
 * ScriptedEffectsCreator, ends a show or hide after a set number of updates. Once the creator is
 * registered, tests can drive dialogs through effects of type "Scripted" without any scene.
 */
#pragma once

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>

#include "Core/Base/Singletone.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/DialogEffects.h"
#include "Core/Widget/DialogEffectsData.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "WidgetFakes.h"

namespace widgettest {

// A dialog effects manager of the test's own, published as the singleton
// while the scope lasts.
class ScopedDialogEffects {
public:
    // The constructor reads mRegistry, which is declared before manager and so is built first.
    ScopedDialogEffects() : manager(new widget::DialogEffectsManager(mRegistry)) {
        base::SetSingletonInstance(manager);
    }
    // manager is not deleted here directly; the destructor calls DestroySingletons on the registry
    // the manager was built with, then publishes null.
    ~ScopedDialogEffects() {
        mRegistry.DestroySingletons();
        base::SetSingletonInstance(static_cast<widget::DialogEffectsManager*>(nullptr));
    }
    ScopedDialogEffects(const ScopedDialogEffects&) = delete;
    ScopedDialogEffects& operator=(const ScopedDialogEffects&) = delete;

    // The "DialogEffects" element of the text.
    QNResultEnum Load(const char* xml) {
        tinyxml2::XMLDocument document;
        // A parse failure or a missing element is recorded as a test failure, and the call then
        // returns QN_FAIL without reaching the manager.
        EXPECT_EQ(document.Parse(xml), tinyxml2::XML_SUCCESS) << xml;
        const tinyxml2::XMLElement* section = document.FirstChildElement("DialogEffects");
        EXPECT_NE(section, nullptr) << xml;
        return section ? manager->Load(*section) : QN_FAIL;
    }

private:
    base::SingletoneRegistry mRegistry;

public:
    widget::DialogEffectsManager* manager;
};

// A dialog that logs its show and hide and marks its deletion.
class TestDialog : public widget::Dialog {
public:
    TestDialog(const std::string& dialogName, Log* log, bool* deleted = nullptr) : mLog(log), mDeleted(deleted) {
        SetName(dialogName);
        // A fixed hit rect gives the dialog an area for the frame manager's hit tests.
        SetHitRect(math::Rect{200, 150, 600, 400});
    }
    ~TestDialog() override {
        if (mDeleted) *mDeleted = true;
    }

    QNResultEnum OnShown() override {
        mLog->push_back("shown");
        return QN_OK;
    }
    QNResultEnum OnHidden() override {
        mLog->push_back("hidden");
        // Unlike OnShown, this passes on to Dialog::OnHidden after logging, so the base class's
        // hide handling still happens.
        return Dialog::OnHidden();
    }

private:
    Log* mLog;
    bool* mDeleted;
};

// Effects whose show and hide each end after a number of updates.
class ScriptedEffects : public widget::DialogEffects {
public:
    ScriptedEffects(Log* log, int steps) : mLog(log), mSteps(steps) {}

    QNResultEnum Show() override {
        mLog->push_back("show effect");
        mPhase = Phase::Showing;
        mLeft = mSteps;
        return QN_OK;
    }
    QNResultEnum Hide() override {
        mLog->push_back("hide effect");
        mPhase = Phase::Hiding;
        mLeft = mSteps;
        return QN_OK;
    }
    QNResultEnum OnUpdate(float) override {
        // Updates while idle do nothing. With mSteps 2, Show sets mLeft to 2; the first update
        // counts it down to 1 and returns, and the second reaches 0 and ends the phase.
        if (mPhase == Phase::Idle || --mLeft > 0) return QN_OK;
        const Phase ended = mPhase;
        mPhase = Phase::Idle;
        // Effects whose dialog is gone end quietly.
        if (!mDialog) return QN_OK;
        if (ended == Phase::Showing) return mDialog->OnShown();
        // The dialog is held in a local so OnHidden can still be called after FinishAll.
        widget::Dialog* dialog = mDialog;
        FinishAll();
        return dialog->OnHidden();
    }

private:
    enum class Phase { Idle, Showing, Hiding };
    Log* mLog;
    int mSteps;
    int mLeft = 0;
    Phase mPhase = Phase::Idle;
};

// The data type "Scripted": effects of "steps" updates each.
class ScriptedEffectsData : public widget::DialogEffectsData {
public:
    explicit ScriptedEffectsData(Log* log) : mLog(log) {}

    QNResultEnum Read(const tinyxml2::XMLElement& element) override {
        // Without a steps attribute, effects take two updates.
        mSteps = element.IntAttribute("steps", 2);
        return QN_OK;
    }
    QNResultEnum CreateEffects(widget::Dialog* dialog, std::unique_ptr<widget::DialogEffects>& out) override {
        auto effects = std::make_unique<ScriptedEffects>(mLog, mSteps);
        // If SetDialog returns a nonzero result, that result is returned and out is left
        // untouched.
        if (QNResultEnum r = effects->SetDialog(dialog)) return r;
        out = std::move(effects);
        return QN_OK;
    }

private:
    Log* mLog;
    int mSteps = 2;
};

class ScriptedEffectsCreator : public widget::DialogEffectsDataCreatorBase {
public:
    explicit ScriptedEffectsCreator(Log* log) : mLog(log) {}
    // Each Create gives new data, which writes to the creator's log.
    std::unique_ptr<widget::DialogEffectsData> Create() const override {
        return std::make_unique<ScriptedEffectsData>(mLog);
    }

private:
    Log* mLog;
};

}  // namespace widgettest
