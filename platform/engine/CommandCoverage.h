// The registry of document commands, and sessions that record which commands ran.
#pragma once

#include <map>
#include <set>

#include "platform/kernel/String.h"

class CommandCoverage {
public:
    // Registered command name -> detail text, in ascending order of names.
    using Registry = std::map<Kernel::String, Kernel::String>;

    static const CommandCoverage* Instance();

    const Registry& GetCommands() const { return m_commands; }
    Registry::const_iterator begin() const { return m_commands.begin(); }
    Registry::const_iterator end() const { return m_commands.end(); }
    // The detail text registered for `name`; empty for an unknown name.
    Kernel::String _FindCommandName(const Kernel::String& name) const;

    // Called by the engine each time it runs a command, on any thread.
    static void Record(const char* name);

    // Records the name of every command the engine runs while it lives.
    class Session {
    public:
        Session();
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

        // The names recorded so far, in ascending order, each once.
        std::set<Kernel::String> GetRecordedCommands() const;

    private:
        friend class CommandCoverage;
        void Add(const char* name);
        std::set<Kernel::String> m_names;
    };

private:
    CommandCoverage();
    Registry m_commands;
};
