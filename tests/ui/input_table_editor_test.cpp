// The window's editor of a table-valued input, driven by the table's
// columns alone: the soil profile's editor is the load cases' editor with
// other columns.

#include "ui/input_table_editor.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QTest>

#include <string>
#include <vector>

#include "analysis/input_tables.h"

namespace korven {

class InputTableEditorTest : public QObject {
  Q_OBJECT

 private slots:
  // The header from the columns' labels, their meanings as its tips.
  void headersFromTheColumns() {
    for (const InputTable* table : {&kLoadCaseTable, &kSoilTable}) {
      InputTableEditor editor(*table, '.', 0);
      QCOMPARE(editor.columnCount(), static_cast<int>(table->columns.size()));
      for (int c = 0; c < editor.columnCount(); ++c) {
        QCOMPARE(editor.horizontalHeaderItem(c)->text(),
                 QString::fromUtf8(table->columns[c].label));
        QCOMPARE(editor.horizontalHeaderItem(c)->toolTip(),
                 QString::fromUtf8(table->columns[c].description));
      }
      // Only the empty row for a new one.
      QCOMPARE(editor.rowCount(), 1);
    }
  }

  // A column of names to choose from (the soil's p-y family) is edited
  // with a list of them after a blank one; what is chosen or typed is the
  // cell's text.
  void choicesEditedFromTheirList() {
    InputTableEditor editor(kSoilTable, '.', 0);
    QAbstractItemDelegate* delegate = editor.itemDelegateForColumn(kSoilPy);
    QVERIFY(delegate != nullptr);
    QVERIFY(editor.itemDelegateForColumn(kSoilK) == nullptr);
    editor.item(0, kSoilPy)->setText(QStringLiteral("soft-clay"));
    const QModelIndex index = editor.model()->index(0, kSoilPy);
    QWidget parent;
    QWidget* widget = delegate->createEditor(&parent, QStyleOptionViewItem(), index);
    auto* box = qobject_cast<QComboBox*>(widget);
    QVERIFY(box != nullptr);
    QVERIFY(box->isEditable());
    const QStringList choices =
        QString::fromLatin1(kSoilColumns[kSoilPy].choices).split('|');
    QCOMPARE(box->count(), int(choices.size()) + 1);
    QCOMPARE(box->itemText(0), QString());
    QCOMPARE(box->itemText(1), QStringLiteral("linear"));
    delegate->setEditorData(box, index);
    QCOMPARE(box->currentText(), QStringLiteral("soft-clay"));
    box->setCurrentIndex(int(choices.indexOf(QStringLiteral("stiff-clay-dry"))) + 1);
    delegate->setModelData(box, editor.model(), index);
    QCOMPARE(editor.rowTexts(0)[kSoilPy], std::string("stiff-clay-dry"));
    // A name typed that is none of them is kept, for the reading to refuse.
    box->setEditText(QStringLiteral("peat"));
    delegate->setModelData(box, editor.model(), index);
    QCOMPARE(editor.rowTexts(0)[kSoilPy], std::string("peat"));
  }

  // Rows pasted from a spreadsheet: the header row left out, blanks at
  // the cells' ends let go, an empty row after the last; the cursor on
  // the first cell that does not read as a number.
  void pasteAndSelect() {
    struct Case {
      const InputTable* table;
      char sep;
      const char* text;
      std::vector<std::vector<std::string>> rows;
      int selected;  // the column selectRow(1) puts the cursor in
    };
    const Case cases[] = {
        {&kSoilTable, '.',
         "top\tname\tN\tsu\r\n0\tsoft clay \t4\t\r\n 6,5\tstiff\t25\t80\r\n",
         {{"0", "soft clay", "4", "", "", "", "", ""},
          {"6,5", "stiff", "25", "80", "", "", "", ""}},
         kSoilTop},
        // Blank optional cells read (not given): the cursor goes to the
        // first number; a typed one that does not read takes it.
        {&kSoilTable, '.', "0\ta\t4\n3\tb\t20\t\t\t0.01\n",
         {{"0", "a", "4", "", "", "", "", ""},
          {"3", "b", "20", "", "", "0.01", "", ""}},
         kSoilTop},
        {&kSoilTable, '.', "0\ta\t4\n3\tb\t20\t\tsoft\n",
         {{"0", "a", "4", "", "", "", "", ""},
          {"3", "b", "20", "", "soft", "", "", ""}},
         kSoilGamma},
        {&kLoadCaseTable, ',', "W\t1,5\tx\t3\nV\t2\t4\t\n",
         {{"W", "1,5", "x", "3"}, {"V", "2", "4", ""}},
         kCaseH},
        // The loads without the names, pasted into the names.
        {&kLoadCaseTable, '.', "P\tM\tH\n100\t200\t300\n10\t20\t30\n",
         {{"", "100", "200", "300"}, {"", "10", "20", "30"}},
         kCaseP},
    };
    for (const Case& c : cases) {
      InputTableEditor editor(*c.table, c.sep, 0);
      editor.setCurrentCell(0, 0);
      editor.paste(QString::fromUtf8(c.text));
      QCOMPARE(editor.texts().rows, c.rows);
      QCOMPARE(editor.rowCount(), static_cast<int>(c.rows.size()) + 1);
      QVERIFY(editor.rowEmpty(editor.rowCount() - 1));
      editor.selectRow(1);
      QCOMPARE(editor.currentRow(), 1);
      QCOMPARE(editor.currentColumn(), c.selected);
    }
  }

  // The keys of every table editor, the load cases' and the soil's alike,
  // while no cell is being edited: Ctrl+V pastes the clipboard at the
  // current cell, Delete clears the selected cells.
  void pasteAndClearByKeys() {
    struct Case {
      const InputTable* table;
      const char* clipboard;
      const char* second;  // the second row's second cell once pasted
      const char* first;   // its first cell, which Delete leaves alone
    };
    const Case cases[] = {
        {&kLoadCaseTable, "W1\t100\t5\t1\nW2\t200\t6\t2\n", "200", "W2"},
        {&kSoilTable, "0\tclay\t4\n6\tstiff\t30\n", "stiff", "6"},
    };
    for (const Case& c : cases) {
      InputTableEditor editor(*c.table, '.', 0);
      editor.show();
      QVERIFY(QTest::qWaitForWindowExposed(&editor));
      editor.setFocus();
      editor.setCurrentCell(0, 0);
      QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
      QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(editor.texts().rows.size(), std::size_t{2});
      QCOMPARE(editor.rowTexts(1)[1], std::string(c.second));
      editor.setCurrentCell(1, 1, QItemSelectionModel::ClearAndSelect);
      QTest::keyClick(&editor, Qt::Key_Delete);
      QCOMPARE(editor.rowTexts(1)[1], std::string());
      QCOMPARE(editor.rowTexts(1)[0], std::string(c.first));
    }
  }

  // The fixed rows stay; the others go, but the empty last one.
  void removeRows() {
    InputTableEditor editor(kLoadCaseTable, '.', 1);
    editor.setRowTexts(0, {"G", "1", "2", "3"});
    editor.setRowTexts(1, {"W", "4", "5", "6"});
    editor.setRowTexts(2, {"S", "7", "8", "9"});
    QCOMPARE(editor.rowCount(), 4);
    editor.selectAll();
    QVERIFY(editor.canRemoveSelected());
    editor.removeSelectedRows();
    QCOMPARE(editor.rowCount(), 2);
    QCOMPARE(editor.texts().rows,
             (std::vector<std::vector<std::string>>{{"G", "1", "2", "3"}}));
  }
};

}  // namespace korven

QTEST_MAIN(korven::InputTableEditorTest)
#include "input_table_editor_test.moc"
