#pragma once

#include "daroraredodu.h"
#include "effectengine.h"
#include "light.h"
#include "mapmodel.h"

#include <QHash>
#include <QObject>
#include <QString>

// Each light's screen colour as the engine compiles the next frame, and the
// number of frames compiled while it listens.
class FrameColours : public QObject
{
public:
    explicit FrameColours(DaroRaredodu& window)
    {
        connect(window.engine(), &EffectEngine::propertiesCompiled, this, [this, &window] {
            const auto lights = window.mapModel()->getLights();
            for (auto it = lights.cbegin(); it != lights.cend(); ++it)
                colours.insert(it.key(), it.value()->getScreenColor().name());
            ++frames;
        });
    }
    QHash<quint64, QString> colours;
    int frames = 0;
};
