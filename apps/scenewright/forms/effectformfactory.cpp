/*
 * Ties each effect type number to its form class and its offer through the kinds table, and
 * answers the show editor's questions about a type by a linear search of that table. makeForm
 * builds a form through the row's template maker unless setMaker has registered an override for
 * that type. Overrides are process-wide and stay until they are replaced, emptied or reset.
 * Whether a row takes the map is computed at compile time from the form's constructors, so the
 * table and the constructors cannot disagree.
 */
#include "effectformfactory.h"

#include "chasingrainbowwidget.h"
#include "crossfadewidget.h"
#include "customrainbowwidget.h"
#include "effect.h"
#include "effecttype.h"
#include "fixedcolorwidget.h"
#include "fixedwhitewidget.h"
#include "flasheffectwidget.h"
#include "imagewidget.h"
#include "randomcolorwidget.h"
#include "selectionwidget.h"
#include "sparklegroupwidget.h"
#include "sparklewidget.h"
#include "streakwidget.h"
#include "sweepwidget.h"
#include "whitecrossfadewidget.h"
#include "xyburstwidget.h"
#include "xyspiralwidget.h"
#include "xytextwidget.h"

#include <QHash>

#include <type_traits>

namespace {

using Offer = EffectFormFactory::Offer;

// One kind: its type, how it is offered, whether its form's constructor takes the map, and a
// function that builds the form with no parent.
struct FormRow
{
    EffectType type;
    Offer offer;
    bool takesMap;
    QWidget* (*make)(Effect* effect, MapModel* model);
};

// A form takes the map exactly when its constructor does.
template <class Form>
constexpr bool formTakesMap()
{
    constexpr bool withMap = std::is_constructible<Form, Effect*, MapModel*, QWidget*>::value;
    // Fails the build for a form that can be built both ways or neither way, so every row has
    // exactly one constructor to call.
    static_assert(withMap != std::is_constructible<Form, Effect*, QWidget*>::value,
                  "a form is built with the effect and the map, or with the effect only");
    return withMap;
}

template <class Form>
QWidget* make(Effect* effect, MapModel* model)
{
    // Only the chosen branch is compiled, so a form without a map constructor never needs one.
    if constexpr (formTakesMap<Form>()) {
        return new Form(effect, model);
    } else {
        Q_UNUSED(model)
        return new Form(effect);
    }
}

template <class Form>
constexpr FormRow form(EffectType type, Offer offer)
{
    return {type, offer, formTakesMap<Form>(), &make<Form>};
}

// One row a kind that has a form. The two white kinds are kept in their own
// rows but not chosen for others; the group sparkle, text and selection
// kinds are edited but never chosen.
// clang-format off
const FormRow kForms[] = {
    form<FixedColorWidget>(FixedColorType,          Offer::Everywhere),
    form<ChasingRainbowWidget>(ChasingRainbowType,  Offer::Everywhere),
    form<CrossFadeWidget>(CrossFadeType,            Offer::Everywhere),
    form<CustomRainbowWidget>(CustomRainbowType,    Offer::Everywhere),
    form<FixedWhiteWidget>(WhiteFixedColorType,     Offer::OwnRowsOnly),
    form<FlashEffectWidget>(AnimationType,          Offer::Everywhere),
    form<ImageWidget>(ImageScrollType,              Offer::Everywhere),
    form<RandomColorWidget>(RandomColorType,        Offer::Everywhere),
    form<SparkleWidget>(SparkleType,                Offer::Everywhere),
    form<SparkleGroupWidget>(SparkleGroupType,      Offer::Nowhere),
    form<StreakWidget>(StreakType,                  Offer::Everywhere),
    form<SweepWidget>(SweepType,                    Offer::Everywhere),
    form<WhiteCrossFadeWidget>(WhiteCrossFadeType,  Offer::OwnRowsOnly),
    form<XYBurstWidget>(XYBurstType,                Offer::Everywhere),
    form<XYSpiralWidget>(XYSpiralType,              Offer::Everywhere),
    form<XYTextWidget>(TextType,                    Offer::Nowhere),
    form<SelectionWidget>(SelectionType,            Offer::Nowhere),
};
// clang-format on

const FormRow* rowOf(int type)
{
    // The first row with the type wins; a type number with no row gives null, which every public
    // query treats as a type without a form.
    for (const FormRow& row : kForms) {
        if (int(row.type) == type)
            return &row;
    }
    return nullptr;
}

struct Makers
{
    QHash<int, EffectFormFactory::MapFormMaker> withMap;
    QHash<int, EffectFormFactory::FormMaker> effectOnly;
};

Makers& makers()
{
    // As a function-local static, the overrides are built on first use and shared by every caller
    // in the process.
    static Makers instance;
    return instance;
}

} // namespace

bool EffectFormFactory::takesMap(int type)
{
    const FormRow* row = rowOf(type);
    return row && row->takesMap;
}

bool EffectFormFactory::hasForm(int type)
{
    return rowOf(type) != nullptr;
}

EffectFormFactory::Offer EffectFormFactory::offer(int type)
{
    const FormRow* row = rowOf(type);
    return row ? row->offer : Offer::Nowhere;
}

QWidget* EffectFormFactory::makeForm(int type, Effect* effect, MapModel* model)
{
    const FormRow* row = rowOf(type);
    if (!row)
        return nullptr;
    if (row->takesMap) {
        // QHash::value gives an empty function for a type without an override, so the built-in
        // maker below runs; an override's result is returned even when it is null.
        if (const auto maker = makers().withMap.value(type))
            return maker(effect, model);
    } else {
        if (const auto maker = makers().effectOnly.value(type))
            return maker(effect);
    }
    return row->make(effect, model);
}

bool EffectFormFactory::setMaker(int type, MapFormMaker maker)
{
    // This is also false for a type with no row, because takesMap is then false.
    if (!takesMap(type))
        return false;
    if (maker)
        makers().withMap.insert(type, std::move(maker));
    else
        makers().withMap.remove(type);
    return true;
}

bool EffectFormFactory::setMaker(int type, FormMaker maker)
{
    // hasForm is checked as well, because takesMap is false both for an effect-only form and for a
    // type with no form.
    if (!hasForm(type) || takesMap(type))
        return false;
    if (maker)
        makers().effectOnly.insert(type, std::move(maker));
    else
        makers().effectOnly.remove(type);
    return true;
}

void EffectFormFactory::reset()
{
    makers().withMap.clear();
    makers().effectOnly.clear();
}
