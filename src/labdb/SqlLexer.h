#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace ws::labdb {

// One token of a statement text.
struct SqlToken {
    enum Kind {
        Word,        // identifier or keyword, as written
        Quoted,      // [bracketed] or "double-quoted" identifier; text is the name inside
        String,      // '...' or N'...'; text is the value with '' read as '
        Number,
        Variable,    // @name; text includes the @
        Symbol,      // operators and punctuation: = <> != < > <= >= + - * / % ( ) , . ;
        End,
    };

    Kind kind = End;
    QString text;
    int offset = 0;

    // A word compared as the server does: case-insensitively. Quoted names are never keywords.
    bool is(const char* keyword) const;
    bool isSymbol(const char* symbol) const;
};

// Whether reading may go on, taking so many bytes more memory.
using ReadingCheck = std::function<bool(qint64 bytes)>;

// Splits a statement into tokens; whitespace and comments between tokens carry no meaning.
// Throws SqlError for an unclosed string or bracket, and the server's 701 when mayRead ends the
// reading.
QList<SqlToken> tokenize(const QString& text, const ReadingCheck& mayRead = {});

} // namespace ws::labdb
