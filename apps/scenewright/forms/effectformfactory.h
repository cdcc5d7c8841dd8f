#pragma once

#include <QtGlobal>

#include <functional>

class Effect;
class MapModel;
class QWidget;

// Makes the parameter form of an effect by its type number. Each type has
// one maker: the kinds whose forms look their group up in the map get the
// effect and the map, the others the effect only. "Meta Effect" and numbers
// outside the known types have no form. Every other type has its own form
// built in, which setMaker can replace (tests).
class EffectFormFactory
{
public:
    using MapFormMaker = std::function<QWidget*(Effect* effect, MapModel* model)>;
    using FormMaker = std::function<QWidget*(Effect* effect)>;

    // Whether the type's form takes the map.
    static bool takesMap(int type);
    // Whether the type has a form at all.
    static bool hasForm(int type);

    // A new form without parent, or null for a type without form.
    static QWidget* makeForm(int type, Effect* effect, MapModel* model);

    // Replace a type's maker; false (and nothing changes) when the type
    // has no form or its form takes the other set of arguments. An empty
    // maker puts the built-in form back.
    static bool setMaker(int type, MapFormMaker maker);
    static bool setMaker(int type, FormMaker maker);
    // Every type back to its built-in form.
    static void reset();
};
