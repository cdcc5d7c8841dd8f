#include "typedtime.h"

#include "shellhooks.h"
#include "showlength.h"

#include <QMessageBox>
#include <QVariant>

#include <cfloat>
#include <cmath>

namespace TypedTime {

namespace {

// The seconds typed, when the text is a finite number.
bool readSeconds(const QString& text, double& seconds)
{
    bool ok = false;
    seconds = text.toDouble(&ok);
    return ok && std::isfinite(seconds);
}

// Milliseconds of finite seconds; 0 where the product overflows.
double finiteMilliseconds(double seconds)
{
    const double ms = seconds * 1000.0;
    return std::isfinite(ms) ? ms : 0.0;
}

} // namespace

double milliseconds(const QString& text)
{
    double seconds = 0.0;
    return readSeconds(text, seconds) ? finiteMilliseconds(seconds) : 0.0;
}

double milliseconds(const QVariant& seconds)
{
    if (seconds.userType() == QMetaType::QString)
        return milliseconds(seconds.toString());
    bool ok = false;
    const double value = seconds.toDouble(&ok);
    return ok && std::isfinite(value) ? finiteMilliseconds(value) : 0.0;
}

bool shows(const QString& text, double ms)
{
    double seconds = 0.0;
    if (!readSeconds(text, seconds))
        return false;
    return std::fabs(seconds * 1000.0 - ms) <= std::fabs(ms) * 8 * DBL_EPSILON;
}

quint32 fieldMilliseconds(double ms)
{
    if (!(ms > 0.0))
        return 0;
    if (ms >= 4294967295.0)
        return 4294967295u;
    // Seconds with up to three decimals rarely are exact doubles: their
    // product with 1000 may fall a hair below the millisecond meant.
    const double nearest = std::round(ms);
    if (std::fabs(ms - nearest) <= ms * 8 * DBL_EPSILON)
        return quint32(nearest);
    return quint32(ms);
}

bool beyondOneDay(const QString& text)
{
    return ShowLength::beyondOneDay(milliseconds(text));
}

bool offsetBeyondOneDay(const QString& text)
{
    return ShowLength::beyondOneDay(std::fabs(milliseconds(text)));
}

void tellBeyondOneDay(QWidget* parent)
{
    QMessageBox box(QMessageBox::Critical, ShowLength::errorTitle(), ShowLength::tooLongText(),
                    QMessageBox::Ok, parent);
    ShellHooks::runDialogBox(&box);
}

} // namespace TypedTime
