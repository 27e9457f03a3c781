# Curated precompiled headers: only headers that most translation units really include.
set(HB_STD_PCH <algorithm> <array> <cstdint> <cstring> <filesystem> <functional> <memory>
    <optional> <stdexcept> <string> <string_view> <vector>)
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
