#pragma once
// Fixed tables that later versions added: a database made before them gets
// them (empty) when a session opens it.

#include <QString>

bool CreatedWhenMissing(const QString &table);
