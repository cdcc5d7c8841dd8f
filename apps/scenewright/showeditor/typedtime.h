#pragma once

#include <QString>
#include <QtGlobal>

class QVariant;
class QWidget;

// Times the user types into the show editor, in seconds: how the table's
// cells and the start and end boxes read them, and the one-day limit both
// hold them to.
namespace TypedTime {

// Milliseconds of the seconds typed, read in the C locale; text that is
// not a finite number counts as 0.
double milliseconds(const QString& text);
// Milliseconds of the seconds a table cell holds: a number as it is (a
// time cell's editor commits its value), a text read as above.
double milliseconds(const QVariant& seconds);
// Whether the text reads as the time held, in ms, give or take the
// rounding noise of the reading: what a box shows after editing.
bool shows(const QString& text, double ms);

// Milliseconds for a field of unsigned 32 bits, truncated toward zero:
// negative or not a number gives 0, anything beyond the field its largest
// value. A product that lies within rounding noise of a whole millisecond
// is that millisecond, so 2.01 s is 2010 ms and not 2009.
quint32 fieldMilliseconds(double ms);

// Whether a time typed lies beyond one day: a later time than any show
// holds. A negative time is none (it counts as 0).
bool beyondOneDay(const QString& text);
// Whether an offset typed moves a time by more than one day either way.
bool offsetBeyondOneDay(const QString& text);

// Tells the user, over the editor, that a show lasts at most one day.
void tellBeyondOneDay(QWidget* parent);

} // namespace TypedTime
