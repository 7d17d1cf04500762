#pragma once
// Writes the monotonic clock (ns) to the file named by BENCH_SHOWN_FILE, once the event loop runs
// after the main window was shown, then quits.
#include <QApplication>
#include <QMetaObject>
#include <cstdio>
#include <cstdlib>
#include <ctime>

inline void markShownAndQuit() {
  QMetaObject::invokeMethod(
      qApp,
      [] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        if (const char* path = std::getenv("BENCH_SHOWN_FILE")) {
          if (FILE* f = std::fopen(path, "w")) {
            std::fprintf(f, "%lld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
            std::fclose(f);
          }
        }
        QApplication::quit();
      },
      Qt::QueuedConnection);
}
