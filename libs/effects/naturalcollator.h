#pragma once

#include <QCollator>

// A collator of the default locale in numeric mode, so that digit runs
// compare by their value ("Port 9" before "Port 10"). Under the C locale Qt's
// collator leaves numeric mode aside, so a real locale's collation serves
// there.
QCollator naturalCollator();
