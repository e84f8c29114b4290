#pragma once

namespace support {

// A "profiles.xml" as the store prints it: three players, Bob current, Ann
// with some progress of the game's own.
inline constexpr const char* kThreePlayersProfiles =
    "<Profiles currentProfile=\"Bob\">\n"
    "    <Profile name=\"Ann\">\n"
    "        <GameProfile crystals=\"12\" last_cluster=\"1\"/>\n"
    "    </Profile>\n"
    "    <Profile name=\"Bob\"/>\n"
    "    <Profile name=\"Cid\"/>\n"
    "</Profiles>\n";

}  // namespace support
