#pragma once

#include <QMap>
#include <QString>

class Curve;

// The process-wide owner of the three output curves (0 linear, 1 normal,
// 2 tungsten), whose tables are all built when it is created. Never
// destroyed.
class CurveFactory
{
public:
    static CurveFactory* Instance();

    // The curve of the type; the linear curve for a type without one.
    Curve* getCurve(int type) const;
    // Empty for a type without a curve.
    QString nameForCurveType(int type) const;
    // Case-sensitive; -1 for any other name.
    int curveTypeFromName(const QString& name) const;

    CurveFactory(const CurveFactory&) = delete;
    CurveFactory& operator=(const CurveFactory&) = delete;

private:
    CurveFactory();

    static CurveFactory* s_instance;
    QMap<int, Curve*> m_curves;
};
