# Curated precompiled headers: only headers that most translation units really include.
set(HB_STD_PCH <algorithm> <array> <cstdint> <cstring> <filesystem> <functional> <memory>
    <optional> <stdexcept> <string> <string_view> <vector>)
# clang stamps a precompiled header with the time it was built, and the compiler cache hashes the
# header into every object that uses it: without the stamp, a fresh build of the same sources (the
# sanitizer and fuzz builds of every CI run) hits the cache instead of compiling everything again.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()
set(HB_QT_PCH <QtCore/QString> <QtCore/QTimer> <QtGui/QPainter> <QtWidgets/QWidget>
    <QtWidgets/QDialog> <QtWidgets/QLabel> <QtWidgets/QPushButton> <QtWidgets/QLineEdit>
    <QtWidgets/QMessageBox> <QtWidgets/QTableView>)

function(hb_model_pch target)
  target_precompile_headers(${target} PRIVATE ${HB_STD_PCH})
endfunction()
function(hb_ui_pch target)
  target_precompile_headers(${target} PRIVATE ${HB_STD_PCH} ${HB_QT_PCH})
endfunction()
function(hb_test_pch target)
  target_precompile_headers(${target} PRIVATE ${HB_STD_PCH} <gtest/gtest.h>)
endfunction()
function(hb_ui_test_pch target)
  target_precompile_headers(${target} PRIVATE ${HB_STD_PCH} ${HB_QT_PCH} <gtest/gtest.h> <QtTest/QTest>)
endfunction()
