// Every class that deletes what it holds through a raw pointer must refuse to
// be copied: a copy would delete the same object twice. The list is checked
// when this file compiles.
#include "Core/Base/NoCopy.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "Core/App/Application.h"
#include "Core/App/Window.h"
#include "Core/Base/DeferredDelete.h"
#include "Core/Base/FileStream.h"
#include "Core/Base/Log.h"
#include "Core/Base/SharedPtr.h"
#include "Core/Base/Singletone.h"
#include "Core/Base/Stream.h"
#include "Core/Base/Task.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/Matrix4.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Image.h"
#include "Core/Render/IndexBuffer.h"
#include "Core/Render/Mesh.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/Render.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/ShaderVariable.h"
#include "Core/Render/VertexBuffer.h"
#include "Core/Render/VertexFormat.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetContainer.h"

namespace {

template <class T>
constexpr bool kNotCopyable = !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T>;

// Streams and openers: windows over other streams, file handles.
static_assert(kNotCopyable<base::Stream>);
static_assert(kNotCopyable<base::FrameStream>);
static_assert(kNotCopyable<base::FileStream>);
static_assert(kNotCopyable<base::StreamCreator>);
static_assert(kNotCopyable<base::FrameStreamCreator>);
static_assert(kNotCopyable<base::FileStreamCreator>);
// Tasks, singletons, deferred deletion, the log.
static_assert(kNotCopyable<base::DeferredDeleteManager>);
static_assert(kNotCopyable<base::Task>);
static_assert(kNotCopyable<base::SingletoneRegistry>);
static_assert(kNotCopyable<base::Log>);
static_assert(kNotCopyable<base::LogImportantOutput>);
static_assert(kNotCopyable<app::Application>);
static_assert(kNotCopyable<app::Window>);
// The renderer and what it hands out.
static_assert(kNotCopyable<render::Render>);
static_assert(kNotCopyable<render::VertexBuffer<render::SVertex2D>>);
static_assert(kNotCopyable<render::IndexBuffer<unsigned short>>);
static_assert(kNotCopyable<render::IndexBufferCache>);
static_assert(kNotCopyable<render::VertexBufferCache<render::SVertex2D>>);
static_assert(kNotCopyable<render::Shader>);
static_assert(kNotCopyable<render::ShaderImpl>);
static_assert(kNotCopyable<render::ShaderScalarPointer<math::Matrix4, 1>>);
static_assert(kNotCopyable<render::ShaderTextureVariable<1>>);
static_assert(kNotCopyable<render::Image>);
static_assert(kNotCopyable<render::Mesh<render::SVertex2D, unsigned short>>);
static_assert(kNotCopyable<render::BMFont>);
static_assert(kNotCopyable<render::ParticleSystem>);
static_assert(kNotCopyable<render::ParticleEmitter>);
// Resources.
static_assert(kNotCopyable<resource::ResourceManager>);
static_assert(kNotCopyable<resource::ResourceTexture>);
static_assert(kNotCopyable<resource::MapDestroyer<render::BMFont>>);
// Layers and widgets.
static_assert(kNotCopyable<layer::Layer>);
static_assert(kNotCopyable<layer::ImageLayer>);
static_assert(kNotCopyable<widget::WidgetContainer>);
static_assert(kNotCopyable<widget::Widget>);

// The counted handle is meant to be copied: copies share one count.
static_assert(std::is_copy_constructible_v<base::SharedPtr<int>>);

}  // namespace

TEST(NoCopy, OwningClassesAreCheckedWhenTheTestsCompile) { SUCCEED(); }
