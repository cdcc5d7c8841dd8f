/*
 * Shows an effect type's name, centred and word-wrapped, in a box at least 300 by 200, and keeps
 * the name for typeName().
 */
#include "standinform.h"

#include <QLabel>
#include <QVBoxLayout>

StandInForm::StandInForm(const QString& typeName, QWidget* parent)
    : QWidget(parent), m_typeName(typeName)
{
    setObjectName(QStringLiteral("m_standInForm"));
    setMinimumSize(300, 200);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(typeName, this);
    label->setObjectName(QStringLiteral("m_typeLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
}
