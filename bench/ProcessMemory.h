#pragma once

#include <cstdio>
#include <malloc.h>
#include <unistd.h>

// What the whole process holds at one moment, as two counts that answer
// different questions:
//  - malloced: bytes the C library's allocator has handed out and not had
//    back (mallinfo2: in use in every arena, plus blocks mapped on their
//    own), whoever asked for them: the program, Qt, SQLite.
//  - resident: bytes of the process in memory (/proc/self/statm), which
//    also counts freed memory the allocator keeps, code and mapped files.
struct ProcessMemory {
    double malloced = 0;
    double resident = 0;

    static ProcessMemory now()
    {
        ProcessMemory m;
        const struct mallinfo2 info = mallinfo2();
        m.malloced = double(info.uordblks) + double(info.hblkhd);
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            long size = 0, pages = 0;
            if (std::fscanf(statm, "%ld %ld", &size, &pages) == 2)
                m.resident = double(pages) * double(sysconf(_SC_PAGESIZE));
            std::fclose(statm);
        }
        return m;
    }
};
