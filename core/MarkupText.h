#pragma once
// The GUI's text mark-up as plain text: tags from "</" to "/>" are dropped, "\t" and "@tab@" become one
// blank, everything else is kept in order; a tag that is never closed stays as text. The console's echo files
// and the GUI's hint texts use it.
class String;

String MarkupToPlainText(const String& text);
