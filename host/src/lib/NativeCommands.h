#pragma once

class CommandDispatcher;
class QWidget;

// Fills the command table with the native commands of the terminal.
void registerNativeCommands(CommandDispatcher &dispatcher, QWidget *mainWindow);
