// The main of a benchmark that needs widgets: an offscreen application with the program's font
// substitutions, then the registered benchmarks. Include it once, at the end of the benchmark.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "platform/ui/UiSetup.h"
#include "BenchRatio.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InstallFontSubstitutions();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return BenchFailed() ? 1 : 0;
}
