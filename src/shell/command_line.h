#pragma once

#include "shell/program_start.h"

// zedovudera --export-csv FILE.tee OUT.csv: an oscillogram file as a table, without a
// window (and without a display).
HeadlessMode ExportCsvMode();
