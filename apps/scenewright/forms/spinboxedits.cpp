#include "spinboxedits.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>

#include <utility>

// One box followed: what the user did in it since its editing began.
class SpinBoxEdits::Box : public QObject
{
public:
    Box(QSpinBox* box, Write write, Moment moment);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void valueChanged(int value);
    void editingFinished();

    QSpinBox* m_box;
    Write m_write;
    Moment m_moment;
    // While a Return is handled: the value the box held when it came.
    bool m_returning = false;
    int m_returnedFrom = 0;
    // The user's last keystroke left a text the box takes as a value.
    bool m_typed = false;
    // EditingEnd: a value was set since editing last ended.
    bool m_pending = false;
};

SpinBoxEdits::Box::Box(QSpinBox* box, Write write, Moment moment)
    : m_box(box), m_write(std::move(write)), m_moment(moment)
{
    box->installEventFilter(this);
    // The box's own text field tells the user's keystrokes from what the
    // box writes into it.
    if (auto* text = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
        connect(text, &QLineEdit::textEdited, this, [this] { m_typed = m_box->hasAcceptableInput(); });
    }
    connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &Box::valueChanged);
    connect(box, &QAbstractSpinBox::editingFinished, this, &Box::editingFinished);
}

bool SpinBoxEdits::Box::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_returning = true;
            m_returnedFrom = m_box->value();
        }
    }
    return QObject::eventFilter(watched, event);
}

void SpinBoxEdits::Box::valueChanged(int value)
{
    // A Return reports the value the box held again; the box then ends
    // its editing, where typed digits count.
    if (m_returning && value == m_returnedFrom)
        return;
    m_typed = false;
    if (m_moment == EditingEnd) {
        m_pending = true;
        return;
    }
    m_write(value);
}

void SpinBoxEdits::Box::editingFinished()
{
    m_returning = false;
    const bool edited = m_typed || m_pending;
    m_typed = false;
    m_pending = false;
    if (edited)
        m_write(m_box->value());
}

SpinBoxEdits::SpinBoxEdits() = default;

SpinBoxEdits::~SpinBoxEdits() = default;

void SpinBoxEdits::follow(QSpinBox* box, Write write, Moment moment)
{
    m_boxes.push_back(std::make_unique<Box>(box, std::move(write), moment));
}
