// Logging category "loomkit" of the toolkit (private).
#pragma once
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLoomkit)
