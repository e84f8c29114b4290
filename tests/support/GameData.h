#pragma once

#include <gtest/gtest.h>

#include <tinyxml2.h>

#include "Core/Lang/Lang.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/ui/GameShared.h"

namespace playtest {

// What the game loads before a level can open, from the data set in the
// current folder: the language table, the particle file (for render) and the
// configuration of "data/game.xml". Unload the particle atlases before the
// renderer goes.
inline void LoadGameData(render::Render* render, GameConfig& config) {
    lang::Lang::Instance()->Load(L"data/en_lang.xml");
    lang::Lang::Instance()->SetNotFoundText(L"");
    render::ParticleSystem::Instance()->folder = "data/fx/";
    ASSERT_EQ(render::ParticleSystem::Instance()->LoadFile("fx2.ptc", render), QN_OK);
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.LoadFile("data/game.xml"), tinyxml2::XML_SUCCESS);
    ASSERT_EQ(config.Load(xml), QN_OK);
}

// The dialogs' show and hide effects of "data/game.xml", as the game
// configures them, loaded for render into the manager.
inline void LoadDialogEffects(render::Render* render, widget::DialogEffectsManager& manager) {
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.LoadFile("data/game.xml"), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = xml.FirstChildElement("Game");
    const tinyxml2::XMLElement* section = root ? root->FirstChildElement("DialogEffects") : nullptr;
    ASSERT_NE(section, nullptr);
    manager.SetRender(render);
    ASSERT_EQ(manager.Load(*section), QN_OK);
}

// The game's three fonts from the data set in the current folder, loaded
// for render and published as the game's.
inline void LoadGameFonts(render::Render* render) {
    const wchar_t* const fonts[] = {L"data/font/24", L"data/font/32", L"data/font/42"};
    for (int i = 0; i < game::FONT_COUNT; ++i) {
        resource::ResourcePtr<render::BMFont> font =
            resource::ResourceManager::Instance()->Get<render::BMFont>(fonts[i]);
        ASSERT_TRUE(font);
        font->SetRender(render);
        ASSERT_EQ(font->Load(), QN_OK);
        game::PublishedFont(static_cast<game::GameFont>(i)) = font;
    }
}

}  // namespace playtest
