/*
 * Builds the dialog in which the user picks the group that one effect plays on. The constructor
 * wires the table and the sync box, draws the three shared type icons on the first picker of the
 * process, and fills the rows from the map model. Each row carries its group's uid as text in a
 * hidden column. A click on a row writes that uid into the effect and re-initialises it. A
 * double-click does the same and then accepts, and OK writes the first selected row.
 */
#include "grouppicker.h"

#include "effect.h"
#include "group.h"
#include "mapmodel.h"
#include "ui_grouppicker.h"

#include <QColor>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QTableWidgetItem>

QPixmap* GroupPicker::m_syncPixmap = nullptr;
QPixmap* GroupPicker::m_chasePixmap = nullptr;
QPixmap* GroupPicker::m_emptyPixmap = nullptr;
bool GroupPicker::m_createdPixmaps = false;

namespace {

enum Column { NameColumn = 0, TypeColumn = 1, GidColumn = 2 };

constexpr int IconSize = 16;
constexpr int DotSize = 4;
// Left (and top) edges of the three dot columns (and rows).
constexpr int DotOrigins[3] = {1, 6, 11};

// A 16 x 16 white picture of 3 x 3 dots, each 4 x 4 with its corners cut:
// the rim in the outline colour, the 2 x 2 middle in the column's colour.
QPixmap* drawDots(const QColor (&columnFill)[3], const QColor& outline)
{
    // Example: the dot in column 1, row 2 covers x 6 to 9 and y 11 to 14. Pixel (7, 12) is an
    // inner pixel and takes column 1's colour, while pixel (6, 12) lies on the rim and takes the
    // outline colour. The last dot ends at 14, so row and column 15 stay white.
    QImage image(IconSize, IconSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            const int left = DotOrigins[column];
            const int top = DotOrigins[row];
            for (int y = 0; y < DotSize; ++y) {
                for (int x = 0; x < DotSize; ++x) {
                    const bool edgeX = x == 0 || x == DotSize - 1;
                    const bool edgeY = y == 0 || y == DotSize - 1;
                    if (edgeX && edgeY)
                        continue; // cut corner
                    const QColor& colour = (edgeX || edgeY) ? outline : columnFill[column];
                    image.setPixelColor(left + x, top + y, colour);
                }
            }
        }
    }
    // The pixmap lives on the heap and is kept by one of the static pointers for the rest of the
    // process.
    return new QPixmap(QPixmap::fromImage(image));
}

QString typeText(GroupTypeEnum kind)
{
    switch (kind) {
    case ChasingGroup:
        return GroupPicker::tr("Chasing");
    case SynchronizedGroup:
        return GroupPicker::tr("Synchronized");
    default:
        return GroupPicker::tr("Unknown");
    }
}

} // namespace

GroupPicker::GroupPicker(MapModel* model, Effect* effect, QWidget* parent)
    : QDialog(parent, Qt::WindowStaysOnTopHint), m_ui(new Ui_GroupPicker), m_model(model),
      m_effect(effect)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The hidden column still holds the uid text that chooseRow reads back.
    m_ui->m_groupListView->setColumnHidden(GidColumn, true);
    m_ui->m_groupListView->verticalHeader()->hide();
    // The form's columns push Qt's starting indicator past the last one:
    // the rows keep the map's order until the user clicks a header.
    m_ui->m_groupListView->setSortingEnabled(true);

    connect(m_ui->buttonOk, &QPushButton::clicked, this, &GroupPicker::handleOkButtonClicked);
    connect(m_ui->m_groupListView, &QTableWidget::itemClicked, this, &GroupPicker::handleClicked);
    connect(m_ui->m_groupListView, &QTableWidget::itemDoubleClicked, this,
            &GroupPicker::handleDoubleClicked);
    connect(m_ui->m_syncBox, &QCheckBox::clicked, this, &GroupPicker::handleSyncClicked);

    // The flag makes sure only the first picker draws the icons; every later picker reuses them.
    if (!m_createdPixmaps)
        createPixmaps();

    populateList();
}

GroupPicker::~GroupPicker()
{
    delete m_ui;
}

void GroupPicker::createPixmaps()
{
    const QColor black(Qt::black);
    const QColor sync(0x00, 0xe0, 0x80);
    m_syncPixmap = drawDots({sync, sync, sync}, black);
    m_chasePixmap = drawDots({QColor(Qt::red), QColor(0xe0, 0x80, 0x40), QColor(Qt::yellow)}, black);
    const QColor pale(0xe8, 0xe8, 0xe8);
    m_emptyPixmap = drawDots({pale, pale, pale}, QColor(0x89, 0x89, 0x89));
    m_createdPixmaps = true;
}

void GroupPicker::populateList()
{
    QTableWidget* table = m_ui->m_groupListView;
    const bool withSync = m_ui->m_syncBox->isChecked();
    table->setRowCount(0);
    // While sorting is on, each setItem may move its row, so the cells of one group could land in
    // different rows.
    table->setSortingEnabled(false);

    if (m_model) {
        const auto groups = m_model->getGroups();
        for (Group* group : groups) {
            if (!group)
                continue;
            const GroupTypeEnum kind = group->groupType();
            // Single-light groups never show, and synchronized groups show only while the box is
            // checked.
            if (kind == SingleLightGroup || (kind == SynchronizedGroup && !withSync))
                continue;
            // Chase and sync groups get their own icon; any other kind gets the pale one.
            const QPixmap* icon = kind == ChasingGroup
                                      ? m_chasePixmap
                                      : (kind == SynchronizedGroup ? m_syncPixmap : m_emptyPixmap);
            auto* name = new QTableWidgetItem(QIcon(*icon), group->name());
            name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            auto* type = new QTableWidgetItem(typeText(kind));
            type->setFlags(Qt::ItemIsEnabled);
            auto* gid = new QTableWidgetItem(QString::number(group->uid()));
            gid->setFlags(Qt::ItemIsEnabled);

            const int row = table->rowCount();
            table->insertRow(row);
            table->setItem(row, NameColumn, name);
            table->setItem(row, TypeColumn, type);
            table->setItem(row, GidColumn, gid);
        }
    }

    // Turning sorting back on re-sorts the table by whatever the header's indicator shows.
    table->setSortingEnabled(true);
    if (table->rowCount() > 0)
        table->selectRow(0);
}

void GroupPicker::chooseRow(int row)
{
    const QTableWidgetItem* gidItem = m_ui->m_groupListView->item(row, GidColumn);
    if (!gidItem || !m_effect)
        return;
    bool ok = false;
    // A row with no uid cell, or with text that does not parse, leaves the effect untouched.
    const quint64 uid = gidItem->text().toULongLong(&ok);
    if (!ok)
        return;
    m_effect->setGid(uid);
    // init() runs after setGid, so the effect takes up the new group at once.
    m_effect->init();
}

void GroupPicker::handleClicked(QTableWidgetItem* item)
{
    if (item)
        chooseRow(item->row());
}

void GroupPicker::handleDoubleClicked(QTableWidgetItem* item)
{
    if (item)
        chooseRow(item->row());
    // Accepts even when no item came with the signal.
    accept();
}

void GroupPicker::handleOkButtonClicked()
{
    const QTableWidget* table = m_ui->m_groupListView;
    // Only Name cells are selectable, so a row's selection is read from that column. When no row
    // is selected, nothing is written.
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* name = table->item(row, NameColumn);
        if (name && name->isSelected()) {
            chooseRow(row);
            return;
        }
    }
}

void GroupPicker::handleSyncClicked()
{
    // The refill moves the selection back to the top row, but the effect keeps the group clicked
    // last.
    populateList();
}
