#pragma once

#include <functional>
#include <memory>
#include <vector>

class QSpinBox;

// The values a user sets in a form's spin boxes, each handed to the write
// given for its box. A spin box shows only what it can hold: a fraction or
// a number beyond its range that the effect kept from a file shows cut to
// the box, and the box reports that value again on Return although nothing
// was typed. Such a report is no edit and writes nothing, so the effect
// keeps what it holds; a focus change without typing writes nothing
// either. An edit is a step (arrow keys, wheel, page keys), a typed value,
// or a setter's value; digits typed that read as the value shown are an
// edit too, as in the show editor's time boxes, and are written when
// editing ends.
//
// A form holds its SpinBoxEdits as a member: it goes before the form's
// boxes, so a box that ends its editing as the form is taken down reaches
// no write.
class SpinBoxEdits
{
public:
    enum Moment {
        // Each value as the box takes it.
        EachChange,
        // Once when editing ends (Return, or the focus leaving the box),
        // when the user set a value since the last end.
        EditingEnd
    };
    using Write = std::function<void(int value)>;

    SpinBoxEdits();
    ~SpinBoxEdits();
    SpinBoxEdits(const SpinBoxEdits&) = delete;
    SpinBoxEdits& operator=(const SpinBoxEdits&) = delete;

    // From the box's value now on.
    void follow(QSpinBox* box, Write write, Moment moment = EachChange);

private:
    class Box;
    std::vector<std::unique_ptr<Box>> m_boxes;
};
