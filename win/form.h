#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "engine/range_error.h"
#include "engine/treasure_type_table.h"
#include "layout/pending_lines.h"
#include "layout/window_layout.h"
#include "roll/hoard_text.h"
#include "roll/treasure_roller.h"
#include "win/accessibility.h"
#include "win/dpi.h"

namespace gildmere::win {

constexpr std::size_t kControlCount = std::size(layout::kControls);

inline std::size_t indexOf(const layout::Control& control)
{
    return static_cast<std::size_t>(&control - layout::kControls);
}

// The window: it builds the layout's controls, owns the roller and shows
// each roll in its controls. Its own window procedure hands it each message.
class Form final : public TextOutputs {
public:
    // The random state starts at `seed`, which the title names; without one
    // at 0 under the plain title.
    Form(HINSTANCE instance, const TreasureTypeRows& table, std::optional<std::uint32_t> seed)
        : m_instance(instance), m_seed(seed), m_roller(seed.value_or(0), table)
    {
    }
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    ~Form() override;

    bool create();
    // The dialog keys: true where the message was one and is handled.
    bool translate(MSG& message);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paintRollButton(HDC dc, const RECT& area, LONG_PTR state) const;
    void paintTurnedLabel(HWND label, HDC dc) const;
    // Shows `shown`, an error's shown message, in a stop box.
    void reportError(const std::string& shown);

    // TextOutputs
    void removeAllLines(LineList list) override;
    void appendLine(LineList list, std::string_view line) override;
    void setText(TextField field, std::string_view text) override;

    HWND m_window = nullptr;

private:
    int scaled(int pixels) const { return win::scaled(pixels, m_dpi); }
    HWND createControl(const layout::Control& control, HWND parent);
    void applyDpi();
    void placeFrame(const RECT* suggested);
    SIZE textExtent(HFONT font, const std::wstring& text) const;
    RECT fittedToCaption(const layout::Control& control, RECT area) const;
    HFONT font(layout::FontRole role) const { return m_fonts[static_cast<std::size_t>(role)]; }
    void releaseResources();

    void RollButtonClick();
    void CloseButtonClick() { SendMessageW(m_window, WM_CLOSE, 0, 0); }
    void showLists();

    void moveFocus(int step);
    int focusPosition(HWND focus) const;
    HWND checkedTreasureType() const;
    void drawOwnerDrawn(const DRAWITEMSTRUCT& item) const;
    LRESULT colourStatic(HDC dc, HWND control) const;

    HINSTANCE m_instance;
    std::optional<std::uint32_t> m_seed;
    TreasureRoller m_roller;
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    std::array<HWND, kControlCount> m_controls{};
    std::array<HWND, layout::kTreasureTypeCount> m_types{};
    std::array<HWND, kTextFieldCount> m_fields{};
    std::array<HWND, kLineListCount> m_lists{};
    // What each field shows, for the roll's announcement.
    std::array<std::string, kTextFieldCount> m_shown{};
    layout::PendingLines m_pending{"\r\n"};
    std::array<HFONT, layout::kFonts.size()> m_fonts{};
    HFONT m_turnedFont = nullptr;
    HICON m_coin = nullptr;
    HICON m_coinGrey = nullptr;
    HICON m_close = nullptr;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
    HWND m_lastFocus = nullptr;
    HACCEL m_accelerators = nullptr;
    ScreenReaderNames m_screenReaderNames;
};

// The form a window of it belongs to: the top-level window's user data.
inline Form* formOf(HWND anyWindowOfIt)
{
    HWND root = GetAncestor(anyWindowOfIt, GA_ROOT);
    return reinterpret_cast<Form*>(GetWindowLongPtrW(root ? root : anyWindowOfIt, GWLP_USERDATA));
}

// Runs a window procedure's work so that no exception leaves it: one
// unwinding through Windows' own frames is undefined. What is caught is
// reported by the form.
template <typename Work>
LRESULT guarded(HWND window, Work&& work)
{
    try {
        return work();
    } catch (const std::exception& error) {
        if (Form* form = formOf(window))
            form->reportError(ShownMessage(error));
    } catch (...) {
        if (Form* form = formOf(window))
            form->reportError(ShownMessage("Unknown error"));
    }
    return 0;
}

} // namespace gildmere::win
