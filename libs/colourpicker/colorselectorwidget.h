#pragma once

#include <QRect>
#include <QWidget>

class QFocusEvent;
class QKeyEvent;
class QPainter;

namespace VtColorPickerLib {

// Base of every colour selector of the picker. A selector shares its page
// with others; the first click that only selects it (a right click or a
// Control-click that gives it focus) must not change its colour, so a press
// edits only while the editing flag is on. The flag follows the focus and
// is set by a mouse release inside the selector. A selector alone on its
// page (highlight off) always edits.
class ColorSelectorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ColorSelectorWidget(QWidget* parent = nullptr);

    void setHighlightEnabled(bool enabled) { m_highlightEnabled = enabled; }
    bool getHighlightEnabled() const { return m_highlightEnabled; }
    void setEditingEnabled(bool enabled) { m_editingEnabled = enabled; }
    // True when the highlight is off or the editing flag is on.
    bool getEditingEnabled() const;
    // False for a focus by the mouse with only the right button pressed or
    // only Control held; true otherwise.
    static bool editingShouldBeEnabled(QFocusEvent* event);

    // The selection rings around r (inclusive corners): white on r's edge and
    // one pixel out, dark grey two out, black three out. Nothing with the
    // highlight off.
    virtual void drawSelectedHighlightBorder(QPainter& painter, QRect r);

    // One step of a selector's position; none by default.
    virtual void moveLeft() {}
    virtual void moveRight() {}
    virtual void moveUp() {}
    virtual void moveDown() {}

protected:
    // For a selector the arrow keys move: calls the arrow's move and accepts
    // the event; ignores any other key. Modifiers are not consulted, so
    // Shift moves like the bare key.
    void moveByArrowKey(QKeyEvent* event);

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_highlightEnabled = true;
    bool m_editingEnabled = false;
};

} // namespace VtColorPickerLib
