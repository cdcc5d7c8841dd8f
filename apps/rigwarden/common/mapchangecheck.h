#pragma once

#include <QByteArray>

class MapModel;

// Tells whether the map holds anything else than it did when the check was
// made, judged by what a save would write: not by which steps ran, so that
// a step that writes where nobody looked is still seen.
class MapChangeCheck
{
public:
    explicit MapChangeCheck(MapModel* model);

    bool changed() const;

private:
    MapModel* m_model;
    QByteArray m_before;
};
