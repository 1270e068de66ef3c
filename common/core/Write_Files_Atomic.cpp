#include "Write_Files_Atomic.h"

#include <QDir>
#include <QSaveFile>

#include <memory>
#include <vector>

namespace {

Failure File_Failure(const QSaveFile& file)
{
    return Fail(QDir::toNativeSeparators(file.fileName()) + QStringLiteral(": ") + file.errorString());
}

} // namespace

Result<> Write_Files_Atomic(const QList<File_Contents>& files)
{
    // A QSaveFile that is destroyed before its commit removes its temporary.
    std::vector<std::unique_ptr<QSaveFile>> staged;
    for (const File_Contents& contents : files) {
        staged.push_back(std::make_unique<QSaveFile>(contents.Path));
        QSaveFile& file = *staged.back();
        if (!file.open(QIODevice::WriteOnly) || file.write(contents.Data) != contents.Data.size())
            return File_Failure(file);
    }
    for (const std::unique_ptr<QSaveFile>& file : staged)
        if (!file->commit())
            return File_Failure(*file);
    return {};
}
