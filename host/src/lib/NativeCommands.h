#pragma once

class CommandDispatcher;
class ReceiptPrinter;
class QWidget;

// Fills the command table with the native commands of the terminal.
void registerNativeCommands(CommandDispatcher &dispatcher, QWidget *mainWindow, ReceiptPrinter &printer);
