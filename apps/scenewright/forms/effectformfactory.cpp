#include "effectformfactory.h"

#include "chasingrainbowwidget.h"
#include "crossfadewidget.h"
#include "customrainbowwidget.h"
#include "effect.h"
#include "effectfactory.h"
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

namespace {

constexpr int TypeCount = 18;

struct Makers
{
    QHash<int, EffectFormFactory::MapFormMaker> withMap;
    QHash<int, EffectFormFactory::FormMaker> effectOnly;
};

Makers& makers()
{
    static Makers instance;
    return instance;
}

} // namespace

bool EffectFormFactory::takesMap(int type)
{
    switch (type) {
    case WhiteFixedColorType:
    case SparkleGroupType:
    case WhiteCrossFadeType:
    case XYBurstType:
    case XYSpiralType:
    case TextType:
    case SelectionType:
        return false;
    default:
        return hasForm(type);
    }
}

bool EffectFormFactory::hasForm(int type)
{
    return type >= 0 && type < TypeCount && type != MetaEffectType;
}

QWidget* EffectFormFactory::makeForm(int type, Effect* effect, MapModel* model)
{
    if (!hasForm(type))
        return nullptr;
    if (takesMap(type)) {
        const auto maker = makers().withMap.value(type);
        if (maker)
            return maker(effect, model);
        if (type == FixedColorType)
            return new FixedColorWidget(effect, model);
        if (type == ChasingRainbowType)
            return new ChasingRainbowWidget(effect, model);
        if (type == CrossFadeType)
            return new CrossFadeWidget(effect, model);
        if (type == CustomRainbowType)
            return new CustomRainbowWidget(effect, model);
        if (type == RandomColorType)
            return new RandomColorWidget(effect, model);
        if (type == SparkleType)
            return new SparkleWidget(effect, model);
        if (type == AnimationType)
            return new FlashEffectWidget(effect, model);
        if (type == ImageScrollType)
            return new ImageWidget(effect, model);
        if (type == StreakType)
            return new StreakWidget(effect, model);
        if (type == SweepType)
            return new SweepWidget(effect, model);
        return nullptr;
    }
    const auto maker = makers().effectOnly.value(type);
    if (maker)
        return maker(effect);
    if (type == SparkleGroupType)
        return new SparkleGroupWidget(effect);
    if (type == WhiteFixedColorType)
        return new FixedWhiteWidget(effect);
    if (type == WhiteCrossFadeType)
        return new WhiteCrossFadeWidget(effect);
    if (type == XYBurstType)
        return new XYBurstWidget(effect);
    if (type == XYSpiralType)
        return new XYSpiralWidget(effect);
    if (type == TextType)
        return new XYTextWidget(effect);
    if (type == SelectionType)
        return new SelectionWidget(effect);
    return nullptr;
}

bool EffectFormFactory::setMaker(int type, MapFormMaker maker)
{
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
