#pragma once
// Starting the employee import from a list: the right to edit employees
// (9), the import window with the employee importer and the example
// workbook, and the list searched again after a successful import.

class QWidget;
class TEmployeeSet;

// True when the import window closed with the rows stored.
bool ImportEmployees(TEmployeeSet *list, QWidget *parent = nullptr);
