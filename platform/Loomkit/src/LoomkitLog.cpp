/*
 * Defines the logging category "loomkit" that the toolkit's sources write to.
 */
#include "LoomkitLog.h"

Q_LOGGING_CATEGORY(lcLoomkit, "loomkit")
