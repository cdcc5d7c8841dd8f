#pragma once

#include <QTreeWidget>

class EffectEngine;
class MapModel;
class SelectionEffect;

// The tree of interfaces and their lights. It follows the map through the
// model's record signals and pushes its light selection into the selection
// effect.
class LightView : public QTreeWidget
{
    Q_OBJECT

public:
    // name and flags are not used.
    LightView(MapModel* model, EffectEngine* engine, QWidget* parent, const char* name,
              Qt::WindowFlags flags);
    ~LightView() override;

    void setSelectionEffect(SelectionEffect* effect) { m_selectionEffect = effect; }
    SelectionEffect* selectionEffect() const { return m_selectionEffect; }

    // Sorts once by the column, ascending, and switches sorting on.
    void resetSorting(int column);

signals:
    void statusMsg(const QString& message, int timeout);
    void setDirty(bool dirty);
    void pauseUpdate(bool paused);
    void updateNow();

private:
    MapModel* m_model;
    EffectEngine* m_engine;
    SelectionEffect* m_selectionEffect = nullptr;
};
