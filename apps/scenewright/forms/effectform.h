#pragma once

#include "vtcolor.h"

#include <QLocale>
#include <QString>

#include <functional>

class Effect;
class MapModel;
class QFrame;
class QSlider;
class QSpinBox;

// What every effect parameter form shares: the swatch of a colour field, the
// "Select Color" dialog run for a field, and the conversions of numbers
// between the form's controls and the effect.
namespace EffectForm {

// Shows the colour on the swatch: its background role, in every colour
// group, becomes a solid brush of the colour's screen colour.
void updateSwatch(QFrame* swatch, const VtColor& color);

struct ColourDialogOptions
{
    // The colour the field shows now; put back when the dialog is not accepted.
    VtColor savedColor;
    // Where the effect's group and its fixture profiles are looked up; null
    // for the forms that take no map.
    MapModel* model = nullptr;
    quint64 groupUid = 0;
    // The random-colour and selection forms keep the context-help button.
    bool keepContextHelp = false;
    // Demo mode: maximised, an ordinary top-level window, no minimum size.
    bool demo = false;
};

// The options of a field whose dialog offers the fixture profiles of the
// effect's group in the map (none for a null effect or a group not found).
ColourDialogOptions mapDialogOptions(const VtColor& savedColor, MapModel* model, const Effect* effect);

using LiveColour = std::function<void(const VtColor&)>;

// Runs the modal "Select Color" dialog for one colour field. Every colour
// picked while it is open goes to live (the field's swatch update and the
// effect's setter); a dialog not accepted gives live the saved colour again.
// An empty live is connected to nothing and restores nothing. Returns the
// dialog's result.
int runColourDialog(const ColourDialogOptions& options, const LiveColour& live);

// One colour field of a form whose fields share one dialog flow.
struct KeyedField
{
    QString key;
    LiveColour live;
};

// The shared flow of such a form (its chooseColorClicked(colour, key)): the
// field whose key equals `which` (case-sensitive) gets the live colours and
// the restore; a key that matches none opens the dialog without either.
// options.savedColor is the colour handed in.
int runKeyedColourDialog(const ColourDialogOptions& options, const QString& which,
                         const QList<KeyedField>& fields);

// A double shown with up to `digits` significant digits, shortest form.
QString formatNumber(double value, int digits = 6);
// Whole seconds of a cycle time in milliseconds (fractions dropped).
QString formatWholeSeconds(unsigned int milliseconds);
// The C locale that the forms read typed numbers with; it refuses group
// separators.
QLocale numberLocale();
// C-locale reading; text that does not convert gives 0.
double readDouble(const QString& text);
// A decimal unsigned integer; text that does not convert gives 0.
unsigned int readUnsigned(const QString& text);
// A decimal integer, negative ones included; 0 when the text is not one.
int readInt(const QString& text);

// Whether a time in seconds read from a field is worth writing to an effect
// that counts in whole milliseconds: finite and at least 1 ms in magnitude,
// or exactly 0 where the effect takes 0. The forms leave the effect's last
// time in place otherwise, so clearing a field to type anew keeps it playing.
bool isPlayableSeconds(double seconds, bool zeroAllowed = false);

// A stored unsigned value as a control takes it: at most `maximum` (and
// never past INT_MAX); the control then holds it to its own range.
int controlValue(unsigned int value, unsigned int maximum = 2147483647u);

// Both controls of a level (a slider and its spin box) show the value;
// neither reports it.
void showLevel(QSlider* slider, QSpinBox* spin, int value);

// A stored double shown in a spin box: truncated toward zero and held to
// [minimum, maximum]; NaN counts as 0. Never converts an out-of-range double.
int truncateToRange(double value, int minimum, int maximum);

} // namespace EffectForm
