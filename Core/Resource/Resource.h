#pragma once

#include <string>

#include "Core/Base/Result.h"

namespace resource {

// A named piece of loaded data that several owners share (texture, font,
// scene, mesh library, sound, shader). The manager creates it unloaded; the
// first requester loads it.
class Resource {
public:
    Resource() = default;
    virtual ~Resource() = default;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // Hands the object back to the manager's map of its type, which unloads
    // and deletes it.
    virtual QNResultEnum Release() = 0;
    virtual QNResultEnum Init() { return QN_OK; }
    virtual QNResultEnum LoadImpl() = 0;
    virtual QNResultEnum UnLoadImpl() = 0;

    // Stores the name, then Init.
    QNResultEnum SetName(const std::wstring& name);
    // A repeated Load or UnLoad is only warned about; the loaded flag always
    // tells the truth afterwards.
    QNResultEnum Load();
    QNResultEnum UnLoad();

    const std::wstring& GetName() const { return mName; }
    bool IsLoaded() const { return mLoaded; }

protected:
    // For resources that come into being loaded (the built-in shaders).
    void SetLoaded(bool loaded) { mLoaded = loaded; }

private:
    std::wstring mName;
    bool mLoaded = false;
};

}  // namespace resource
