#pragma once

#include <QtGlobal>

#include <functional>

class Effect;
class MapModel;
class QWidget;

// Makes the parameter form of an effect by its type number. The kinds table
// in effectformfactory.cpp registers one form a kind: whether the form takes
// the map follows from its constructor (the effect and the map, or the
// effect only), and the row says how the show editor offers the kind in its
// type choices. A kind without a row ("Meta Effect", numbers outside the
// known types) has no form and is never offered. setMaker replaces a
// registered form (tests).
class EffectFormFactory
{
public:
    using MapFormMaker = std::function<QWidget*(Effect* effect, MapModel* model)>;
    using FormMaker = std::function<QWidget*(Effect* effect)>;

    // Where the show editor lets the user choose a kind by its type name.
    enum class Offer {
        // For a new effect and in every row's Type cell.
        Everywhere,
        // Only in the Type cell of a row of that kind: loaded and kept, but
        // not chosen for another effect.
        OwnRowsOnly,
        // Nowhere: a row of the kind shows an empty Type cell.
        Nowhere,
    };

    // Whether the type's form takes the map.
    static bool takesMap(int type);
    // Whether the type has a form at all.
    static bool hasForm(int type);
    // How the show editor offers the type; Nowhere for a type without form.
    static Offer offer(int type);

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
