#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// Points HOME and the XDG folders at a fresh folder for the life of this object, and removes that
// folder afterwards: a processor writes its default preset below Documents as soon as it is built,
// and test, benchmark and fuzz runs must never touch the real home.
class TemporaryHome
{
public:
    explicit TemporaryHome (const char* prefix)
    {
        const char* temporary = std::getenv ("TMPDIR");
        path = std::string (temporary != nullptr ? temporary : "/tmp") + "/" + prefix + "-XXXXXX";

        if (mkdtemp (path.data()) == nullptr)
        {
            path.clear();
            return;
        }

        setenv ("HOME", path.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (path + "/.config").c_str(), 1);
        setenv ("XDG_DATA_HOME", (path + "/.local/share").c_str(), 1);
        unsetenv ("XDG_DOCUMENTS_DIR");
    }

    ~TemporaryHome()
    {
        std::error_code ignored;
        if (! path.empty())
            std::filesystem::remove_all (path, ignored);
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    bool exists() const { return ! path.empty(); }

private:
    std::string path;
};
