// Controller: DMX export files.
#include "controller.h"

#include "light.h"
#include "mapmodel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QtEndian>

namespace {

// The DMX export block: head, one light number per light, then the frames.
namespace ExportBlock {
constexpr quint32 Marker = 0xBEEBFEEDu;
// Offsets are byte positions in the head; each head field is a 32-bit little-endian value written
// by aboutToCloseFile.
constexpr int MarkerOffset = 0;
constexpr int FrameCountOffset = 4;
constexpr int LightCountOffset = 8;
constexpr int ClosingOffset = 12;
constexpr quint32 Closing = 0xDEADBEEFu; // bytes EF BE AD DE
constexpr int HeadSize = 16;
constexpr int NumberSize = 4;
// A frame holds red, green and blue bytes for each exported light, in list order: 10 lights make
// 30-byte frames.
constexpr int BytesPerLight = 3;
// The spool is copied into the export file in reads of this many bytes.
constexpr qint64 CopyChunk = 64 * 1024;
static_assert(ClosingOffset + 4 == HeadSize, "the head ends with the closing bytes");
} // namespace ExportBlock

} // namespace

// Opening a DMX file sets up the spool through aboutToOpenFile before the target is opened; if
// either fails, the spool is dropped and the mode stays as it was. Switching to live writes the
// open export's block and returns false if any export write failed.
bool Controller::setMode(ControllerModeEnum mode, QString path)
{
    if (mode == ControllerDmxFile) {
        if (path.isEmpty()) {
            emit msg(QStringLiteral("No filename specified"));
            return false;
        }
        m_exportFile = std::make_unique<QFile>(path);
        aboutToOpenFile();
        // Append mode keeps the bytes already in the file, so the new block goes after them.
        if (!m_spool || !m_exportFile->open(QIODevice::WriteOnly | QIODevice::Append)) {
            // Without a spool, aboutToOpenFile has already stored the spool's error text, so it is
            // kept.
            if (m_spool)
                m_exportError = m_exportFile->errorString();
            emit msg(QStringLiteral("Unable to open file for write"));
            m_spool.reset();
            return false;
        }
        m_mode = ControllerDmxFile;
        return true;
    }
    // Only file and live modes are accepted; any other leaves everything unchanged.
    if (mode != ControllerLive)
        return false;

    bool ok = true;
    if (m_exportFile && m_exportFile->isOpen()) {
        aboutToCloseFile();
        // aboutToCloseFile writes the whole block before this flush, and a failed flush is
        // recorded like any other write failure.
        if (!m_exportFile->flush())
            exportWriteFailed(*m_exportFile);
        m_exportFile->close();
        ok = !m_exportFailed;
    }
    m_mode = ControllerLive;
    return ok;
}

// Frames are spooled to a temporary file because the head, which comes first, needs the final
// frame count. The count, the failure flag and the light list are reset each time, even when the
// spool cannot be opened.
void Controller::aboutToOpenFile()
{
    m_exportError.clear();
    m_spool = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/dmx-export-XXXXXX.spool"));
    if (!m_spool->open()) {
        m_exportError = m_spool->errorString();
        m_spool.reset();
    }
    m_frameCount = 0;
    m_exportFailed = false;
    startExportList();
}

QString Controller::exportSpoolFileName() const
{
    return m_spool ? m_spool->fileName() : QString();
}

// Keeps parallel lists of uid, light number and pointer for each uid the map knows. Unknown uids
// are only counted here and reported when the file closes. The frame buffer gets 3 bytes per kept
// light.
void Controller::startExportList()
{
    m_exportUids.clear();
    m_exportNumbers.clear();
    m_exportPtrs.clear();
    m_exportUnknownUids = 0;
    for (quint64 uid : qAsConst(m_lightUids)) {
        Light* light = m_map ? m_map->getLight(uid) : nullptr;
        if (!light) {
            ++m_exportUnknownUids;
            continue;
        }
        m_exportUids.append(uid);
        m_exportNumbers.append(quint32(light->lightNumber()));
        m_exportPtrs.append(light);
    }
    // exportLights compares this stamp with the map's generation to know when to look the pointers
    // up again.
    m_exportPtrsGeneration = m_map ? m_map->generation() : 0;
    m_exportMissingReported = QVector<bool>(m_exportUids.size(), false);
    m_frameBytes = QByteArray(ExportBlock::BytesPerLight * m_exportUids.size(), '\0');
}

const QVector<Light*>& Controller::exportLights()
{
    // A light deleted during the export is looked for no more.
    if (m_map && m_exportPtrsGeneration != m_map->generation()) {
        for (int i = 0; i < m_exportUids.size(); ++i)
            m_exportPtrs[i] = m_map->getLight(m_exportUids.at(i));
        m_exportPtrsGeneration = m_map->generation();
    }
    return m_exportPtrs;
}

// Writes one frame from the exported lights' colours and resets each light's colour to a default
// VtColor, so every frame holds only what was set since the last one.
void Controller::writeFrameToFile()
{
    if (!m_spool)
        return;
    const QVector<Light*>& lights = exportLights();
    auto* out = reinterpret_cast<uchar*>(m_frameBytes.data());
    for (int i = 0; i < lights.size(); ++i, out += ExportBlock::BytesPerLight) {
        Light* light = lights.at(i);
        if (!light) {
            // Three zero bytes keep the frame's length.
            out[0] = out[1] = out[2] = 0;
            // The missing-light message is emitted only once per list index during the whole
            // export.
            if (!m_exportMissingReported.at(i)) {
                m_exportMissingReported[i] = true;
                emit msg(QStringLiteral("writeFrame: unknown light in list"));
            }
            continue;
        }
        const VtColor& colour = light->getVtColor();
        out[0] = uchar(colour.red8());
        out[1] = uchar(colour.green8());
        out[2] = uchar(colour.blue8());
        light->getWriteableVtColor() = VtColor();
    }
    // After a failed write, colours are still read and reset, but nothing more is spooled and the
    // frame count no longer grows.
    if (m_exportFailed)
        return;
    if (m_spool->write(m_frameBytes) != m_frameBytes.size() || !m_spool->flush()) {
        exportWriteFailed(*m_spool);
        return;
    }
    ++m_frameCount;
}

// Only the first failure's error text and message are kept until aboutToOpenFile clears the flag.
void Controller::exportWriteFailed(const QFileDevice& device)
{
    if (m_exportFailed)
        return;
    m_exportFailed = true;
    m_exportError = device.errorString();
    emit msg(QStringLiteral("Unable to write DMX export data"));
}

// Unknown uids are reported now. Taking the spool means it is released on every path out of this
// method. Example: 2 lights and 5 frames give a 16-byte head, then 8 bytes of light numbers, then
// 5 × 6 = 30 frame bytes.
void Controller::aboutToCloseFile()
{
    for (int i = 0; i < m_exportUnknownUids; ++i)
        emit msg(QStringLiteral("aboutToCloseFile: unknown light in list"));
    m_exportUnknownUids = 0;

    std::unique_ptr<QTemporaryFile> spool = std::move(m_spool);
    // A block with lost frames would be read as a valid one: none is written.
    if (!m_exportFile || !m_exportFile->isOpen() || m_exportFailed)
        return;

    using namespace ExportBlock;
    QByteArray head(HeadSize + NumberSize * m_exportNumbers.size(), '\0');
    auto* h = reinterpret_cast<uchar*>(head.data());
    qToLittleEndian<quint32>(Marker, h + MarkerOffset);
    // Without a spool, no frames follow, so the head claims zero.
    qToLittleEndian<quint32>(quint32(spool ? m_frameCount : 0), h + FrameCountOffset);
    qToLittleEndian<quint32>(quint32(m_exportNumbers.size()), h + LightCountOffset);
    qToLittleEndian<quint32>(Closing, h + ClosingOffset);
    for (int i = 0; i < m_exportNumbers.size(); ++i)
        qToLittleEndian<quint32>(m_exportNumbers.at(i), h + HeadSize + NumberSize * i);
    if (m_exportFile->write(head) != head.size()) {
        exportWriteFailed(*m_exportFile);
        return;
    }

    // Without a spool, the head stands alone; a failed seek is recorded as a failure.
    if (!spool || !spool->seek(0)) {
        if (spool)
            exportWriteFailed(*spool);
        return;
    }
    QByteArray chunk(int(CopyChunk), Qt::Uninitialized);
    for (;;) {
        // A read returns 0 at the end of the spool and a negative value on error.
        const qint64 got = spool->read(chunk.data(), CopyChunk);
        if (got < 0) {
            exportWriteFailed(*spool);
            return;
        }
        if (got == 0)
            break;
        if (m_exportFile->write(chunk.constData(), got) != got) {
            exportWriteFailed(*m_exportFile);
            return;
        }
    }
}
