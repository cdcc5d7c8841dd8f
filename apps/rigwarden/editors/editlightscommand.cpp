/*
 * Records one undoable step of the light editor: a pending form edit or an apply to the lights.
 * The caller hands over before and after records keyed by light uid. The constructor snapshots the
 * pending records, so undoing an apply can restore them. undo and redo both run setLightValues,
 * which visits the lights in uid order. It either merges into the pending records or writes a
 * record's fields and tokens into each light, then updates the changed-light set and the device
 * view.
 */
#include "editlightscommand.h"

#include "deviceview.h"
#include "editlightsdata.h"
#include "light.h"
#include "lightsettings.h"

#include <algorithm>

namespace {

// Multi-channel mode first (it moves the chemistry), then the chemistries so
// the chosen one wins, then the rest by name, Tintlock last: the light works
// Tintlock out again from the colour control mode when that is written.
int writeRank(const QString& token)
{
    // For example, the tokens {TINTLOCK_ENABLED, B, LED_CHEMISTRY, A, STRIDE_MULTI_CH_ENABLE} are
    // written as STRIDE_MULTI_CH_ENABLE, LED_CHEMISTRY, A, B, TINTLOCK_ENABLED.
    if (token == QLatin1String("STRIDE_MULTI_CH_ENABLE"))
        return 0;
    if (token == QLatin1String("LED_CHEMISTRY") || token == QLatin1String("ZNQ_LED_CHEMISTRY"))
        return 1;
    if (token == QLatin1String("TINTLOCK_ENABLED"))
        return 3;
    return 2;
}

QStringList tokensInWriteOrder(const EditLightsData* record)
{
    QStringList tokens = record->getTokens().values();
    std::sort(tokens.begin(), tokens.end(), [](const QString& a, const QString& b) {
        const int ra = writeRank(a);
        const int rb = writeRank(b);
        // Ties within a rank are broken by name, so the order is fully determined.
        return ra != rb ? ra < rb : a < b;
    });
    return tokens;
}

} // namespace

EditLightsCommand::EditLightsCommand(quint32 id, QSet<Light*> lights, DeviceView* view,
                                     QSet<Light*>* changedLights, QHash<quint64, EditLightsData*> pending,
                                     QHash<quint64, EditLightsData*> before,
                                     QHash<quint64, EditLightsData*> after)
    : m_id(id), m_lights(lights), m_view(view), m_changedLights(changedLights), m_pending(pending),
      m_before(before), m_after(after)
{
    // The copies hold the pending state as it was when the step was made. Undoing an apply puts
    // exactly that state back.
    for (auto it = pending.constBegin(); it != pending.constEnd(); ++it)
        m_pendingCopies.insert(it.key(), new EditLightsData(it.value()));
}

EditLightsCommand::~EditLightsCommand()
{
    // Before and after records are owned by the command. The pending records are only borrowed and
    // are not deleted.
    qDeleteAll(m_before);
    qDeleteAll(m_after);
    qDeleteAll(m_pendingCopies);
}

void EditLightsCommand::undo()
{
    setLightValues(true);
}

void EditLightsCommand::redo()
{
    setLightValues(false);
}

QList<Light*> EditLightsCommand::lightsInOrder() const
{
    QList<Light*> lights = m_lights.values();
    lights.removeAll(nullptr);
    // Sorting by uid makes the write order the same on every undo and redo, whatever order the set
    // holds its entries in.
    std::sort(lights.begin(), lights.end(), [](Light* a, Light* b) { return a->uid() < b->uid(); });
    return lights;
}

void EditLightsCommand::markLight(Light* light, bool changed)
{
    if (changed) {
        if (m_changedLights)
            m_changedLights->insert(light);
        if (m_view)
            m_view->setLightChanged(light, true);
    } else if (m_changedLights && m_changedLights->contains(light)) {
        m_changedLights->remove(light);
        if (m_view)
            m_view->setLightChanged(light, false);
    }
}

void EditLightsCommand::setLightValues(bool undo)
{
    const QHash<quint64, EditLightsData*>& source = undo ? m_before : m_after;
    // Every written field makes the tree update its row: sorted and fitted
    // once for the whole step, or the step grows with the square of the
    // lights.
    const DeviceView::UpdateHold hold(m_view);
    for (Light* light : lightsInOrder()) {
        const quint64 uid = light->uid();
        EditLightsData* record = source.value(uid);
        // A pending edit only changes the editor's records: it merges fields and tokens into the
        // pending record and re-marks the light against it.
        if (m_id == PendingEdit) {
            EditLightsData* pending = m_pending.value(uid);
            if (!record || !pending)
                continue;
            pending->updateLightData(record);
            markLight(light, pending->lightChanged(light));
            continue;
        }
        if (!record)
            continue;
        // The reset happens only on redo and before any field is written, so the after record's
        // tokens apply on top of defaults.
        if (!undo && m_resetLights.contains(uid))
            light->resetPropertyValues();
        light->setProperty(QStringLiteral("Device Info"), record->getProductCode());
        light->setName(record->getLightName());
        light->setPortNumber(uchar(record->getPortNumber()));
        light->setChannel(int(record->getDmxAddress()));
        light->setLightNamePrefix(record->getLightNamePrefix());
        // The view is told before the light takes the new serial, so it still receives the old
        // serial from the light.
        if (record->getSerial() != light->serialNumber() && m_view)
            m_view->updateDevicesView(uid, light->serialNumber(), record->getSerial());
        light->setSerialNumber(record->getSerial());
        for (const QString& token : tokensInWriteOrder(record))
            LightSettings::write(light, token, record->getTokenValue(token));
        // On undo the light is always marked changed. On redo it is marked only if a field or
        // token read back from the light differs from the record just written.
        markLight(light, undo || record->lightChanged(light));
        if (EditLightsData* pending = m_pending.value(uid)) {
            // Clearing first drops tokens that the source record lacks, so the pending record
            // matches the source exactly.
            pending->clearTokens();
            pending->updateLightData(undo ? m_pendingCopies.value(uid) : m_after.value(uid));
        }
    }
}
