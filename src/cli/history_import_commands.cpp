// halvane-cli history import-mdb: brings over the history.mdb of a Windows installation.

#include "CliCommands.h"

#include "core/program/MdbHistoryImport.h"

#include <iostream>

namespace halvane::cli {

void addHistoryImportCommands(CLI::App& app, CliGlobals& globals) {
    CLI::App* history = nullptr;
    // main registers addHistoryCommands before this function, so the "history" parent may already
    // exist; get_subcommand throws OptionNotFound when it does not, and the catch then adds it, so
    // either order ends with one shared parent.
    try {
        history = app.get_subcommand("history");
    } catch (const CLI::OptionNotFound&) {
        history = app.add_subcommand("history", "the send history (history.db)");
    }
    auto* import = history->add_subcommand(
        "import-mdb", "add the entries of an old installation's history.mdb to history.db "
                      "(entries already there are not added again)");
    // The path sits in a shared_ptr because the callback runs after this function has returned;
    // option parsing writes through the pointer and the callback reads the same string.
    auto file = std::make_shared<std::string>();
    import
        ->add_option("FILE", *file,
                     "the history.mdb of the old installation (its temp folder "
                     "beside it holds the program copies)")
        ->required()
        ->check(nonEmptyValue());
    import->callback([&globals, file] {
        services::AppContext& context = globals.context();
    const Result<program::MdbImport> result =
        program::importMdbHistory(context.programFolder, context.clock, *file);
    if (!result.ok())
        throw CommandFailed(result.error().message);
    for (const auto& notice : result->notices)
        std::cerr << "halvane-cli: " << notice.message << "\n";
    std::cout << "imported " << result->added.size() << " entries from " << *file;
    // Entries skipped as already present are mentioned only when there were any.
    if (result->alreadyPresent > 0)
        std::cout << " (" << result->alreadyPresent << " already in the history)";
    std::cout << "\n";
});
} // namespace halvane::cli

} // namespace halvane::cli
