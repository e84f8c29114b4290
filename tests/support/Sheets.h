/*
 * Builds datasheet XML for the upgrade and slot machine tables and parses it into a game data book
 * in memory, so tests can supply gameplay data without files. A test can copy ValidUpgradeRows,
 * alter or drop single cells, and pass the rows to UpgradesSheet. Book then wraps any
 * concatenation of sheets in a Data root.
 */
#pragma once

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Data/GameDataXml.h"

namespace playtest {

// The six columns of an upgrades row, "base" then "up1".."up5"; nullopt
// leaves a column out.
using UpgradeColumns = std::vector<std::optional<std::string>>;

// A complete, valid upgrades table: rows of rising values, blast sizes within
// bounds.
inline std::map<std::string, UpgradeColumns> ValidUpgradeRows() {
    return {
        {"time_cost", {"0", "10", "20", "30", "40", "50"}},
        {"time_val", {"0", "2.5", "5", "7.5", "10", "12.5"}},
        {"time_moves", {"0", "1", "2", "3", "4", "5"}},
        {"lightning_cost", {"0", "11", "21", "31", "41", "51"}},
        {"lightning_val", {"2", "3", "4", "5", "6", "7"}},
        {"chained_lightning_cost", {"0", "12", "22", "32", "42", "52"}},
        {"chained_lightning_val", {"2;1", "2;2", "3;2", "3;2;1", "3;3;2", "4;3;3"}},
        {"bomb_cost", {"0", "13", "23", "33", "43", "53"}},
        {"bomb_val", {"4", "6", "8", "10", "12", "14"}},
        {"chained_bomb_cost", {"0", "14", "24", "34", "44", "54"}},
        {"chained_bomb_val", {"3;2", "3;3", "4;3", "4;3;2", "5;4;3", "6;5;4"}},
        {"slot_machine_cost", {"0", "15", "25", "35", "45", "55"}},
        {"slot_machine_val", {"6", "5", "5", "4", "4", "3"}},
        {"luck_cost", {"0", "16", "26", "36", "46", "56"}},
        {"luck_val", {"0", "0.1", "0.2", "0.3", "0.4", "0.5"}},
    };
}

inline std::string UpgradesSheet(const std::map<std::string, UpgradeColumns>& rows) {
    static const char* const kColumns[] = {"base", "up1", "up2", "up3", "up4", "up5"};
    std::string xml = "<DataSheet id=\"upgrades\">\n";
    // std::map iterates by name, so rows come out in ascending name order, not in the order they
    // were written.
    for (const auto& [name, columns] : rows) {
        xml += "  <Element name=\"" + name + "\"";
        // Entries past the sixth are ignored; a shorter list simply omits the later columns.
        for (std::size_t i = 0; i < columns.size() && i < 6; ++i) {
            // A nullopt entry writes no attribute. For example, {"0", nullopt, "2"} for row
            // "luck_val" gives <Element name="luck_val" base="0" up2="2"/>.
            if (columns[i]) xml += std::string(" ") + kColumns[i] + "=\"" + *columns[i] + "\"";
        }
        xml += "/>\n";
    }
    return xml + "</DataSheet>\n";
}

inline std::string SlotMachineSheet() {
    return "<DataSheet id=\"slotmachine\">\n"
           "  <Element name=\"time\" eq1=\"2\" eq2=\"4\" eq3=\"8\" eq4=\"12\" eq5=\"20\"/>\n"
           "  <Element name=\"moves\" eq1=\"1\" eq2=\"1\" eq3=\"2\" eq4=\"3\" eq5=\"5\"/>\n"
           "  <Element name=\"luck\" eq1=\"1\" eq2=\"2\" eq3=\"3\" eq4=\"4\" eq5=\"5\"/>\n"
           "  <Element name=\"luck_score\" eq1=\"100\" eq2=\"200\" eq3=\"300\" eq4=\"400\" eq5=\"500\"/>\n"
           "  <Element name=\"score\" eq1=\"50\" eq2=\"150\" eq3=\"300\" eq4=\"600\" eq5=\"1000\"/>\n"
           "  <Element name=\"crystall\" eq1=\"0\" eq2=\"1\" eq3=\"2\" eq4=\"3\" eq5=\"5\"/>\n"
           "</DataSheet>\n";
}

// A book over the given sheets, parsed in memory.
inline std::unique_ptr<data::GameDataXml> Book(const std::string& sheets) {
    auto book = std::make_unique<data::GameDataXml>();
    const std::string xml = "<Data>\n" + sheets + "</Data>\n";
    // A parse failure is recorded as a non-fatal test failure and the book is still returned, so
    // the test keeps running on whatever the document holds.
    if (book->GetDocument().Parse(xml.c_str()) != tinyxml2::XML_SUCCESS) ADD_FAILURE() << "fixture is not XML";
    return book;
}

}  // namespace playtest
