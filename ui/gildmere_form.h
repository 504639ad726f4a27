#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/treasure_type_table.h"
#include "layout/pending_lines.h"
#include "layout/window_layout.h"
#include "roll/hoard_text.h"
#include "roll/treasure_roller.h"

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace gildmere {

class Announcer;
class FlatPictureButton;

// The program's one window. It owns the roller and shows each roll in its
// controls; the controls carry the names tests and the roll's outputs use.
class TGildmereForm : public QWidget {
    Q_OBJECT

public:
    // `table` is the treasure-type table to roll by; tests hand in broken ones.
    explicit TGildmereForm(const TreasureTypeRows& table = TreasureTypeTable,
                           QWidget* parent = nullptr)
        : TGildmereForm(std::nullopt, table, parent)
    {
    }
    // A window whose random state starts at `seed`, which its title names;
    // without one, at 0 under the plain title.
    explicit TGildmereForm(std::optional<std::uint32_t> seed,
                           const TreasureTypeRows& table = TreasureTypeTable,
                           QWidget* parent = nullptr);

    static constexpr int kClientWidth = layout::kClientWidth;
    static constexpr int kClientHeight = layout::kClientHeight;

    // Read-only, so soak tests can count a roll's draws and read its hoard.
    const TreasureRoller& roller() const { return m_roller; }

public slots:
    void RollButtonClick();
    void CloseButtonClick();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The roll writes the fields straight into the window's controls; list
    // lines are gathered and shown together when the handler ends.
    class Outputs : public TextOutputs {
    public:
        void removeAllLines(LineList list) override;
        void appendLine(LineList list, std::string_view line) override;
        void setText(TextField field, std::string_view text) override;
        // Puts the gathered lines into the lists, scrolled to their first line.
        void show();

        QPlainTextEdit* gems = nullptr;
        QPlainTextEdit* art = nullptr;
        std::array<QLabel*, kTextFieldCount> fields{};  // indexed by TextField
        std::array<std::string, kTextFieldCount> texts; // each field's, as shown

    private:
        layout::PendingLines m_pending{"\n"};
    };

    // Centred on `area`, the screen's free part, or where it does not fit,
    // its top-left corner on it.
    void placeOnScreen(const QRect& area);
    // Builds every control of the layout table, parents first.
    void buildLayout();
    QWidget* makeControl(const layout::Control& control, QWidget* parent);
    QWidget* makeTreasureTypes(const layout::Control& control, QWidget* parent);

    TreasureRoller m_roller;
    Outputs m_outputs;
    QButtonGroup* m_treasureTypes = nullptr;
    FlatPictureButton* m_rollButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    Announcer* m_announcer = nullptr;
};

} // namespace gildmere
