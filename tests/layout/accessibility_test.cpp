#include "layout/accessibility.h"

#include <gtest/gtest.h>

namespace {

using gildmere::kTextFieldCount;
using gildmere::layout::rollAnnouncement;

struct Case {
    char letter;
    std::array<std::string, kTextFieldCount> shown; // copper to magic items
    std::string said;
};

// Fields by their accessible names in the window's order, blank ones (a
// nought shows as one space) left out, the magic items whatever they say.
TEST(RollAnnouncement, NamesEachShownFieldInOrder)
{
    const Case cases[] = {
        {'H',
         {" ", " ", "1100", " ", "5", "2", "No"},
         "Rolled type H: Gold 1100, Gems 5, Art Objects 2, Magic Items No."},
        {'A',
         {"1000", " ", "1000", " ", "10", "3", "No"},
         "Rolled type A: Copper 1000, Gold 1000, Gems 10, Art Objects 3, Magic Items No."},
        {'Z',
         {"100", "100", "400", "100", " ", " ", "Any 3 & 1 potion"},
         "Rolled type Z: Copper 100, Silver 100, Gold 400, Platinum 100, Magic Items Any 3 & 1 "
         "potion."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rollAnnouncement(c.letter, c.shown), c.said) << c.letter;
}

// The page's hoard shown again from its log says its number, and a worth
// line ends as a sentence, with one full stop.
TEST(RollAnnouncement, HoardOfTheLogAndItsWorth)
{
    const std::array<std::string, kTextFieldCount> shown{" ", " ", "1100", " ", "5", "2", "No"};
    EXPECT_EQ(rollAnnouncement('H', shown, 3, "Worth in gold: coins 11, total 1660"),
              "Showing hoard 3, type H: Gold 1100, Gems 5, Art Objects 2, Magic Items No. "
              "Worth in gold: coins 11, total 1660.");
    EXPECT_EQ(rollAnnouncement('H', shown, 0, "Worth 2."),
              "Rolled type H: Gold 1100, Gems 5, Art Objects 2, Magic Items No. Worth 2.");
}

} // namespace
