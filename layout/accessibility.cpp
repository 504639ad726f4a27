/*
 * Builds the screen reader's sentence for a shown hoard by walking the layout's controls in their
 * creation order and naming each one that shows a field with visible text.
 */
#include "layout/accessibility.h"

#include "layout/window_layout.h"

namespace gildmere::layout {

std::string rollAnnouncement(char letter, const std::array<std::string, kTextFieldCount>& shown,
                             int number, std::string_view worth)
{
    std::string said = "Rolled type ";
    // A number of 0 means a fresh roll.
    if (number != 0)
        said = "Showing hoard " + std::to_string(number) + ", type ";
    said += letter;
    said += ':';
    const char* separator = " ";
    for (const Control& control : controls()) {
        if (!control.showsField)
            continue;
        const std::string& text = shown[static_cast<std::size_t>(*control.showsField)];
        // A field that is empty or holds only spaces is skipped.
        if (text.find_first_not_of(' ') == std::string::npos)
            continue;
        said += separator;
        said += control.accessibleName;
        said += ' ';
        said += text;
        // The first field follows the colon after a space, and every later one follows a comma.
        separator = ", ";
    }
    said += '.';
    if (!worth.empty()) {
        said.append(" ").append(worth);
        // A worth already ending in a period does not get a second one.
        if (!worth.ends_with('.'))
            said += '.';
    }
    return said;
}

} // namespace gildmere::layout
