/*
 * Creates the three curves once, on the first Instance() call, and keeps them by type. Names come
 * from a fixed array whose position is the type number, and they are translated on each call. An
 * unknown type gets the linear curve, an empty name, or -1.
 */
#include "curvefactory.h"

#include "colorutils.h"
#include "curve.h"
#include "gammacurvetungsten.h"
#include "gammacurvevtnormal.h"

#include <QObject>

CurveFactory* CurveFactory::s_instance = nullptr;

namespace {

const char* const curveNames[] = {
    QT_TR_NOOP("Linear (Default)"),
    QT_TR_NOOP("Normal (Vt Gamma)"),
    QT_TR_NOOP("Tungsten/Incandescent"),
};
// Three names, so the valid types are 0, 1 and 2.
constexpr int curveCount = int(sizeof(curveNames) / sizeof(curveNames[0]));

} // namespace

CurveFactory* CurveFactory::Instance()
{
    if (!s_instance)
        s_instance = new CurveFactory;
    return s_instance;
}

CurveFactory::CurveFactory()
{
    m_curves.insert(ColorUtils::CurveLinear, new Curve);
    m_curves.insert(ColorUtils::CurveNormal, new GammaCurveVtNormal);
    m_curves.insert(ColorUtils::CurveTungsten, new GammaCurveTungsten);
}

Curve* CurveFactory::getCurve(int type) const
{
    const auto it = m_curves.constFind(type);
    // An unknown type falls back to the linear curve instead of returning null.
    return it != m_curves.constEnd() ? it.value() : m_curves.value(ColorUtils::CurveLinear);
}

QString CurveFactory::nameForCurveType(int type) const
{
    if (type < 0 || type >= curveCount)
        return QString();
    return QObject::tr(curveNames[type]);
}

int CurveFactory::curveTypeFromName(const QString& name) const
{
    for (int type = 0; type < curveCount; ++type) {
        // Compares against the translated name, so only a name in the current language matches.
        if (name == QObject::tr(curveNames[type]))
            return type;
    }
    return -1;
}
