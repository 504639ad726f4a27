/*
 * Answers questions about the layout table: it finds a control by name, and it derives the Tab
 * order and client-area positions from each control's parent link.
 */
#include "layout/window_layout.h"

#include <algorithm>
#include <vector>

namespace gildmere::layout {
namespace {

void collectFocus(std::string_view parent, std::vector<const Control*>& order)
{
    std::vector<const Control*> children;
    // Only children that have a tab position are walked, so a control without one is left out
    // together with its subtree.
    for (const Control& control : kControls)
        if (control.parent == parent && control.tab)
            children.push_back(&control);
    // A stable sort keeps creation order among siblings that share a tab position.
    std::stable_sort(children.begin(), children.end(),
                     [](const Control* a, const Control* b) { return *a->tab < *b->tab; });
    for (const Control* child : children) {
        // Panels take no focus, but their children are still walked.
        if (takesFocus(child->kind))
            order.push_back(child);
        collectFocus(child->name, order);
    }
}

} // namespace

const Control* find(std::string_view name)
{
    for (const Control& control : kControls)
        if (control.name == name)
            return &control;
    return nullptr;
}

std::span<const Control* const> focusOrder()
{
    static const std::vector<const Control*> order = [] {
        std::vector<const Control*> result;
        collectFocus(kControls[0].name, result);
        return result;
    }();
    return order;
}

Rect windowBounds(const Control& control)
{
    Rect bounds = control.bounds;
    for (const Control* parent = find(control.parent);
         parent && parent->kind != ControlKind::Window; parent = find(parent->parent)) {
        bounds.left += parent->bounds.left;
        bounds.top += parent->bounds.top;
    }
    return bounds;
}

} // namespace gildmere::layout
