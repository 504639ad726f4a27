/*
 * Gathers each list's lines and whether it was cleared, until showAll hands them on.
 */
#include "layout/pending_lines.h"

namespace gildmere::layout {

void PendingLines::removeAllLines(LineList list)
{
    Pending& pending = m_lists[static_cast<std::size_t>(list)];
    // Clearing drops the lines gathered before it, so a Replace shows only the lines appended
    // afterwards.
    pending = {};
    pending.cleared = true;
}

void PendingLines::appendLine(LineList list, std::string_view line)
{
    Pending& pending = m_lists[static_cast<std::size_t>(list)];
    // The newline goes only between lines, never before the first one.
    if (pending.count++ > 0)
        pending.text += m_newline;
    pending.text += line;
}

} // namespace gildmere::layout
