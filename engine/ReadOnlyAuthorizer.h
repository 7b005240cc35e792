#pragma once

struct sqlite3;

// What a statement on a directory connection may do: read tables and views
// and compute with SQLite's ordinary functions. Writing, pragmas, attaching
// and every function that reaches past the stored values (loading code,
// redirecting the full-text tokenizer, the engine's own internals) are
// refused when the statement is prepared.
class ReadOnlyAuthorizer {
public:
    void install(sqlite3* db);

    // While one lasts, the engine itself may run any statement: it reads the
    // table list and a table's columns through their pragmas. Nothing but
    // the engine's own fixed statements runs meanwhile.
    class Inspection {
    public:
        explicit Inspection(ReadOnlyAuthorizer& authorizer) : mAuthorizer(authorizer) { mAuthorizer.mInspecting = true; }
        ~Inspection() { mAuthorizer.mInspecting = false; }
        Inspection(const Inspection&) = delete;
        Inspection& operator=(const Inspection&) = delete;

    private:
        ReadOnlyAuthorizer& mAuthorizer;
    };

private:
    static int authorize(void* self, int action, const char* first, const char* second, const char*, const char*);

    bool mInspecting = false;
};
