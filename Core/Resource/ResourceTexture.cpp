/*
 * Loads a texture resource from a loose image file or from an entry of an image container, and
 * ties atlas regions to their parent resource. Decode finds the file, copies a container entry's
 * image info into this resource, and either returns decoded image data or, for an atlas entry,
 * loads the parent and keeps a handle to it. LoadImpl turns the decoded data into a device texture
 * through the renderer. RestorePixels decodes again to refill a texture whose pixels were given
 * back. SetRender must come before loading, and SetFolder too for container entries.
 */
#include "Core/Resource/ResourceTexture.h"

#include <memory>

#include "Core/Base/Log.h"
#include "Core/Base/NameRecorder.h"
#include "Core/Base/Stream.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageData.h"
#include "Core/File/ImageFileInfo.h"
#include "Core/File/ImageLoader.h"
#include "Core/File/Path.h"
#include "Core/Render/Render.h"
#include "Core/Render/Texture.h"
#include "Core/Resource/ResourceManager.h"

namespace resource {

namespace {

// Atlas chains are short; a longer one is a loop in the data.
constexpr int kMaxAtlasDepth = 8;
// Nesting depth of atlas loads now in progress: a parent's Load runs its own Decode, which may
// load its own parent in turn.
int gAtlasDepth = 0;

// Every return inside the atlas branch undoes the increment.
struct AtlasDepthGuard {
    AtlasDepthGuard() { ++gAtlasDepth; }
    ~AtlasDepthGuard() { --gAtlasDepth; }
};

}  // namespace

ResourceTexture::~ResourceTexture() { delete mTexture; }

QNResultEnum ResourceTexture::Release() { return ResourceManager::Instance()->Release<ResourceTexture>(this); }

QNResultEnum ResourceTexture::SetRender(render::Render* render) {
    mRender = render;
    return QN_OK;
}

QNResultEnum ResourceTexture::SetFolder(file::ImageContainer* container, const std::wstring& entryName) {
    mContainer = container;
    mEntryName = entryName;
    return QN_OK;
}

// Follows parent handles for at most kMaxAtlasDepth steps. For a region of an atlas that has no
// parent, this returns the atlas's texture.
render::Texture* ResourceTexture::GetRootTexture() const {
    const ResourceTexture* at = this;
    for (int depth = 0; at->mParent && depth < kMaxAtlasDepth; ++depth) at = at->mParent.Get();
    return at->mTexture;
}

namespace {

QNResultEnum Fail(const wchar_t* why, const std::wstring& name) {
    QN_LOG_ERROR(L"Picture %s: %s\n") % name % why;
    return QN_FAIL;
}

}  // namespace

QNResultEnum ResourceTexture::LoadImpl() {
    if (!mRender) return Fail(L"no renderer to load it with", GetName());
    std::unique_ptr<render::ImageData> data;
    if (QNResultEnum r = Decode(data)) return r;
    // A successful Decode that leaves data null means the entry is an atlas region.
    if (!data) return QN_OK;  // an atlas region: its parent holds the pixels

    render::Texture* created = nullptr;
    if (QNResultEnum r = mRender->CreateTexture(created)) return r;
    // If CreateFromImage fails, the new texture is freed, and any previous mTexture stays until a
    // replacement succeeds.
    std::unique_ptr<render::Texture> texture(created);
    if (!texture) return QN_FAIL;
    if (QNResultEnum r = texture->CreateFromImage(data.get())) return r;
    delete mTexture;
    mTexture = texture.release();
    return QN_OK;
}

QNResultEnum ResourceTexture::Decode(std::unique_ptr<render::ImageData>& out) {
    const wchar_t* const* extensions = file::GetImageExtensions();
    const uint32_t extensionCount = file::GetImageExtensionCount();
    uint32_t matched = 0;
    std::unique_ptr<file::FileInfo> found;
    if (mContainer) {
        std::unique_ptr<file::ImageFileInfo> image(
            mContainer->GetImageFileInfo(mEntryName, extensions, extensionCount, &matched));
        if (!image) return Fail(L"no such entry in its picture", GetName());
        // Copies only the ImageInfo part (the atlas flag, the atlas path and the rect) from the
        // entry into this resource.
        static_cast<base::ImageInfo&>(*this) = static_cast<const base::ImageInfo&>(*image);
        if (atlas) {
            // A region naming itself as its atlas, or nesting past eight levels, is refused.
            if (atlasPath == GetName() || gAtlasDepth >= kMaxAtlasDepth)
                return Fail(L"its atlas refers back to itself", GetName());
            AtlasDepthGuard guard;
            // The atlas is named by the picture, not by the game.
            base::NameRecorder::Pause pause;
            // This may return an existing shared entry, whose count then rises. mParent keeps the
            // parent alive as long as this region holds it.
            ResourcePtr<ResourceTexture> parent = ResourceManager::Instance()->Get<ResourceTexture>(atlasPath);
            if (!parent) return Fail(L"its atlas has no resource", GetName());
            static_cast<void>(parent->SetRender(mRender));  // a setter: always succeeds
            if (!parent->IsLoaded()) {
                if (QNResultEnum r = parent->Load()) return r;
            }
            mParent = parent;
            // out is left empty, which tells callers this is a region.
            return QN_OK;
        }
        found = std::move(image);
    } else {
        found.reset(file::FileManager::Instance()->GetFileInfo(GetName(), extensions, extensionCount, &matched));
        if (!found) return Fail(L"no image file of that name", GetName());
    }

    std::unique_ptr<base::Stream> stream(found->Open());
    if (!stream) return Fail(L"the file does not open", GetName());
    // When the match index is 0 or out of range, the hint is taken from the name's own extension;
    // otherwise it is the extension that matched.
    const std::wstring hint = matched == 0 || matched >= extensionCount
                                  ? file::GetExtension(mContainer ? mEntryName : GetName())
                                  : std::wstring(extensions[matched]);
    std::unique_ptr<render::ImageData> data(render::ImageLoader::Instance()->CreateImageData(
        stream.get(), hint, mContainer ? static_cast<const base::ImageInfo*>(this) : nullptr,
        found->container ? found->container->GetPath() + found->fullPath : found->fullPath));
    // A decoder that could not read its image reports no size.
    if (!data || data->GetWidth() <= 0 || data->GetHeight() <= 0) return Fail(L"the image does not decode", GetName());
    // A loose file's rect is the whole decoded image; container entries keep the rect copied from
    // the entry.
    if (!mContainer) {
        rect.width = data->GetWidth();
        rect.height = data->GetHeight();
    }
    out = std::move(data);
    return QN_OK;
}

// False with no texture, which is the case when unloaded or for an atlas region.
bool ResourceTexture::ReleasePixels() { return mTexture && mTexture->ReleasePixels(); }

// Nothing to do when unloaded or when the pixels are still held.
QNResultEnum ResourceTexture::RestorePixels() {
    if (!mTexture || mTexture->HasPixels()) return QN_OK;
    if (!mRender) return Fail(L"no renderer to load it with", GetName());
    std::unique_ptr<render::ImageData> data;
    if (QNResultEnum r = Decode(data)) return r;
    // Data is null here when the entry now decodes as an atlas region, so there is nothing to
    // refill the texture with.
    if (!data) return Fail(L"it became a region of an atlas", GetName());
    return mTexture->CreateFromImage(data.get());
}

QNResultEnum ResourceTexture::UnLoadImpl() {
    delete mTexture;
    mTexture = nullptr;
    return QN_OK;
}

}  // namespace resource
