#pragma once

class QWidget;

// Puts a window into, or takes it out of, the always-on-top band, keeping its place and size.
void SetTopmost(QWidget* window);
void ClearTopmost(QWidget* window);
bool IsTopmost(const QWidget* window);
