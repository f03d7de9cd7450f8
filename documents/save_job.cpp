#include "documents/save_job.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <optional>
#include <utility>
#include <vector>
#include <wx/log.h>
#include <wx/thread.h>

#include "documents/doc_row_io.h"
#include "documents/image_doc.h"
#include "foundation/base/part_file.h"
#include "foundation/i18n/commit_failure_text.h"
#include "foundation/i18n/open_failure_text.h"
#include "foundation/i18n/translate.h"
#include "foundation/units/measure_unit.h"
#include "foundation/units/number_format.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_loading.h"
#include "imagefiles/image_report.h"
#include "imagefiles/metadata/metadata.h"
#include "imagefiles/read_stop.h"

namespace {

Str ToStr(const wxString& text) { return Str(text.utf8_str().data()); }

bool IsPaletted(PixelFormat type) { return type >= kPixelFormatPaletted1 && type <= kPixelFormatPaletted8; }

// The writer's type for the input's. Paletted types are resized in colour: no palette is made for the new
// in-between values, so a writer that would store grey as paletted gets colour too.
PixelFormat OutputPixelType(const ImageWriter& writer, PixelFormat input) {
    const PixelFormat chosen =
        ChooseBestPixelType(writer.GetPixelTypes(), IsPaletted(input) ? PixelFormat{kPixelFormatRGB24} : input);
    return IsPaletted(chosen) ? ChooseBestPixelType(writer.GetPixelTypes(), kPixelFormatRGB24) : chosen;
}

// The size as every byte count of the program is shown, a count beyond its range as the largest.
wxString ByteSizeText(std::uint64_t bytes) {
    return FormatByteSize(static_cast<std::int64_t>(std::min<std::uint64_t>(bytes, INT64_MAX)));
}

// Room for the file's headers and its metadata, beside the colour profile counted on its own.
constexpr std::uint64_t kHeaderAllowance = std::uint64_t{64} << 10;

constexpr std::uint64_t kBytesWrittenBehind = std::uint64_t{4} << 20;
constexpr std::uint64_t kLeastRowsWrittenBehind = 16;
constexpr std::uint64_t kMostRowsWrittenBehind = 1024;

// How many finished rows of an image may wait for the writer: a few megabytes of them (16 rows at least, 1024
// at most, never more than the image has), so that the job's thread hands on a whole batch of rows at once
// and goes back to computing the next while the writer encodes them, instead of waiting row by row.
std::size_t RowsWrittenBehind(const ImageHeader& header) {
    const std::uint64_t rows =
        std::clamp<std::uint64_t>(kBytesWrittenBehind / std::max<std::uint64_t>(header.GetBytesPerRow(), 1),
                                  kLeastRowsWrittenBehind, kMostRowsWrittenBehind);
    return static_cast<std::size_t>(std::min<std::uint64_t>(rows, std::max<std::uint32_t>(header.GetHeight(), 1)));
}

}  // namespace

wxFileName NumberedOutputName(const wxFileName& output, unsigned number) {
    wxFileName numbered = output;
    if (number == 0)
        return numbered;
    const wxString digits = wxString::Format("%u", number);
    wxString stem = output.GetName();
    numbered.SetName(stem + digits);
    // A name that would pass the file system's limit gives up whole characters at the end of its stem, as a
    // part file's name does.
    const std::size_t limit = FileNameLimitBeside(ToStr(output.GetFullPath()));
    while (!stem.empty() && numbered.GetFullName().utf8_str().length() > limit) {
        stem.RemoveLast();
        numbered.SetName(stem + digits);
    }
    return numbered;
}

unsigned FindUniqueOutputNumber(const wxFileName& output) {
    unsigned number = 0;
    while (NumberedOutputName(output, number).Exists(wxFILE_EXISTS_ANY))
        ++number;
    return number;
}

wxFileName FindUniqueOutputName(const wxFileName& output) {
    return NumberedOutputName(output, FindUniqueOutputNumber(output));
}

wxString PlannedOutputPath(const ImageDoc& document) {
    const wxFileName& output = document.GetOutputFileName();
    return document.GetFileExistsAction() == kFileExistsUniqueName ? FindUniqueOutputName(output).GetFullPath()
                                                                   : output.GetFullPath();
}

wxString FolderRefusalText(const wxString& targetPath, int error) {
    if (error != EACCES && error != EPERM && error != EROFS)
        return wxString();
    return wxString::Format(Translate("The folder '%s' cannot be written; the file '%s' was not saved."),
                            wxFileName(targetPath).GetPath(), targetPath);
}

wxString SaveJob::TargetPath() const { return GetDocument()->GetOutputFileName().GetFullPath(); }

bool SaveJob::IsInput(const wxString& path) const {
    return IsSameFile(ToStr(path), ToStr(GetDocument()->GetFilename()));
}

bool SaveJob::MayStart() {
    ImageDoc& document = *GetDocument();
    m_requestedOutput = document.GetOutputFileName();
    // Anything that holds the name counts, a FIFO or a dangling link too: skip leaves it as it is.
    if (!document.OutputFileExists())
        return true;
    const FileExistsAction action = document.GetFileExistsAction();
    if (action == kFileExistsUniqueName) {
        m_uniqueNumber = FindUniqueOutputNumber(m_requestedOutput);
        document.SetOutputFileName(NumberedOutputName(m_requestedOutput, m_uniqueNumber));
    } else if (IsInput(TargetPath())) {
        // Never replaced, whatever the policy: the user's original would be gone for its resized copy.
        wxLogError(Translate("The output file '%s' is the input file itself; it was left as it is."), TargetPath());
        return false;
    } else if (action == kFileExistsSkip) {
        LogSkipped();
        return false;
    } else if (IsTakenByNonFile(ToStr(TargetPath()))) {
        // A device, a FIFO, a socket or a folder, or a link to one, is no file that a save may replace.
        LogNotAFile();
        return false;
    }
    return true;
}

void SaveJob::LogNotAFile() const {
    wxLogError(Translate("'%s' is not a regular file and was left as it is."), TargetPath());
}

void SaveJob::LogSkipped() {
    m_skipped = true;
    // The information block above reads as a written entry's would; this line says that nothing was.
    wxLogMessage(Translate("'%s' already exists; the image was not saved."), TargetPath());
}

bool SaveJob::IsRequestWithinLimits() const {
    const ImageDoc& document = *GetDocument();
    std::optional<double> pixels = document.FindComputedPixelsAboveLimit();
    if (const int slot = document.FindPixelRequestOutOfRange(); slot >= 0)
        pixels = document.GetSizeValue(slot);
    if (!pixels)
        return true;
    wxLogError(Translate("The requested size of %s pixels is outside the range from 1 to %s pixels."),
               wxString::Format("%.15g", *pixels), wxString::Format("%.0f", OutputSize::kMaxSizeValue));
    return false;
}

bool SaveJob::OutputFitsOnDisk(const ImageHeader& header) const {
    const std::uint64_t pixelBytes = GetWriter()->GetLargestPixelBytes(header);
    const std::optional<std::uint64_t> free = FreeSpaceBeside(ToStr(TargetPath()));
    // A target that is replaced still takes its room until the new file is whole.
    const std::uint64_t needed = pixelBytes + header.GetIccSize() + kHeaderAllowance;
    if (pixelBytes == 0 || !free || needed <= *free)
        return true;
    wxLogError(Translate("The file '%s' may need %s, but only %s is free on its disk."), TargetPath(),
               ByteSizeText(needed), ByteSizeText(*free));
    return false;
}

wxString SaveJob::OutputFormat() const {
    const wxString& format = GetDocument()->GetOutputFormat();
    return format.empty() ? GetDocument()->GetOutputFileName().GetExt() : format;
}

SaveJob::SaveJob(std::shared_ptr<JobClock> clock, bool tickTimer) : ResizeJob(std::move(clock), tickTimer) {}

SaveJob::~SaveJob() = default;

bool SaveJob::Begin() {
    m_begun = true;
    ImageDoc& document = *GetDocument();
    m_warningsToLog.SetInputName(document.GetFilename());
    // On a worker the job's copy reads its input's header here, once, before the sizes need it: the load goes
    // on from it. A header that does not read is the save's failure, logged with its reason.
    if (!wxThread::IsMain() && !document.ReadImageInfoForLoad())
        return false;
    if (!IsRequestWithinLimits())
        return false;
    const Str format = ToStr(OutputFormat());
    SetWriter(ImageFormatRegistry::CreateWriterFor(format.c_str()));
    if (!GetWriter())
        return false;
    std::unique_ptr<ImageHeader> header = MakeOutputHeader(*GetWriter());
    if (!header)
        return false;
    if (!ImageFormatRegistry::FindByExtension(format.c_str())) {
        wxLogError(Translate("Unable to find a suitable codec for format '%s'"), OutputFormat());
        return false;
    }
    if (!OutputFitsOnDisk(*header))
        return false;
    if (!HasSourceRect()) {
        const ImageHeader cropped = document.GetCroppedImageInfo();
        SetRects(FloatRect(0, 0, cropped.GetWidth(), cropped.GetHeight()),
                 IntRect(0, 0, static_cast<std::int32_t>(header->GetWidth()),
                         static_cast<std::int32_t>(header->GetHeight())));
    }
    if (!wxThread::IsMain())
        m_readAhead = document.ReadInputAhead([this] { return HoldWhilePaused(); });
    auto source = std::make_unique<DocRowIO>(*this, header->GetPixelType());
    source->ReadAhead(m_readAhead.get());
    // An input that cannot be loaded, or has no pixels, gives the method nothing to read. The document's
    // loading does not always say so (a failure it remembers, a header it cannot read), so the save does.
    if (!source->HasImage()) {
        // An open that would pass the memory limit is no fault of the file: the save says why it stopped.
        if (const wxString& refusal = document.GetMemoryRefusal(); !refusal.empty())
            wxLogError(Translate("The image could not be saved as '%s': %s"), TargetPath(), refusal);
        // A job stopped while its input was being read has nothing to say about the file.
        else if (!ReadStopRequested())
            TellUnreadableInput();
        return false;
    }
    SetSource(std::move(source));
    SetSink(std::make_unique<DocRowIO>(*this, header->GetPixelType()));
    // On a worker, the rows waiting for the writer count too.
    if (!WorkingMemoryFits(header->GetBytesPerRow(), wxThread::IsMain() ? 2 : 2 + RowsWrittenBehind(*header)))
        return false;
    if (document.GetTestMode())
        return EndTest();
    return OpenOutput(*header);
}

bool SaveJob::EndTest() {
    // A job line's test mode shows what the job would do (its information block, logged by the run) and checks
    // what the job checks before it computes; it has passed them all, and computes and writes nothing.
    if (m_readAhead)
        m_readAhead->Stop();
    m_testPassed = true;
    wxLogMessage(Translate("Test mode: the image was not resized and nothing was written to '%s'."), TargetPath());
    return false;
}

std::unique_ptr<ImageHeader> SaveJob::MakeOutputHeader(const ImageWriter& writer) {
    ImageDoc& document = *GetDocument();
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    document.GetOutputPixelSize(width, height);
    if (width == 0 || height == 0)
        return nullptr;
    const double resolution = document.GetOutputResolution(kUnitDpi);
    const PixelFormat outputType = OutputPixelType(writer, document.GetInputPixelType());
    auto header = std::make_unique<ImageHeader>();
    header->Set(width, height, outputType, resolution, resolution);
    // The input is loaded as stored, whatever the writer takes: the job's copy has it so already, and one
    // decode serves both; the rows are converted to the writer's type as the method reads them.
    document.SetLoadPixelType(kPixelFormatNone);
    header->CopyAttachments(document.GetImageInfo());
    // The pixels are written as the program shows them. Once the user has turned or mirrored them, the
    // input's orientation tag would turn them once more in every viewer; untouched, the tag still holds.
    // The camera's thumbnail shows the picture as taken, which file managers show for a turned, mirrored or
    // cropped one too: it goes, and only an untouched picture keeps it.
    Metadata* metadata = header->GetMetadata();
    const bool turned = document.GetQuarterTurns() != 0 || document.GetFlipHorizontal();
    if (metadata && turned)
        metadata->SetShort(kExifOrientationTag, kExifOrientationUpright);
    if (metadata && (turned || document.HasCrop()))
        metadata->RemoveThumbnail();
    return header;
}

bool SaveJob::OpenOutput(ImageHeader& header) {
    m_partErrors = std::make_shared<PartFileWriteErrors>();
    PartFile part = CreatePartFile(ToStr(TargetPath()), m_partErrors);
    if (!part.stream) {
        const wxString refusal = FolderRefusalText(TargetPath(), part.error);
        for (const wxString& line :
             refusal.empty() ? UncreatedFileLines(TargetPath(), part.error) : std::vector<wxString>{refusal})
            wxLogError("%s", line);
        return false;
    }
    StreamPtr stream = std::move(part.stream);
    m_part = std::move(part);
    InstallWriteFailureHandler();
    if (!GetWriter()->Begin(std::move(stream), header))
        return false;
    OutputLine() = std::make_unique<ImageLine>(header.GetWidth(), header.GetPixelType());
    if (!OutputLine()->GetData())
        return false;
    // Without a thread to spare, the rows are written as they come.
    if (!wxThread::IsMain())
        m_writeBehind = ImageWriteBehind::Start(*GetWriter(), header.GetWidth(), header.GetPixelType(),
                                                RowsWrittenBehind(header), [this] { return HoldWhilePaused(); });
    return true;
}

ImageLine* SaveJob::GetOutputLine(std::int32_t row) {
    if (!m_writeBehind)
        return ResizeJob::GetOutputLine(row);
    return m_writeBehind->NextLine([this] { return IsDone(); });
}

bool SaveJob::WriteOutputLine(ImageLine& line) {
    return m_writeBehind ? m_writeBehind->Queue() : ResizeJob::WriteOutputLine(line);
}

bool SaveJob::FinishOutput() {
    if (!m_writeBehind)
        return true;
    const bool written = m_writeBehind->Finish();
    const bool outOfMemory = m_writeBehind->RanOutOfMemory();
    m_writeBehind.reset();
    if (outOfMemory)
        MarkOutOfMemory();
    else if (!written)
        MarkFailed();
    return written;
}

void SaveJob::InstallWriteFailureHandler() {
    // One save runs at a time, so the process-wide handler is this job's while it writes.
    SetImageWriteFailureHandler(
        [this](const char* text) { return AskWriteRetry(IsDiskFull() ? DiskFullText() : wxString::FromUTF8(text)); });
}

void SaveJob::End() {
    if (!m_begun)
        return;
    m_begun = false;
    try {
        EndStages();
    } catch (const std::bad_alloc&) {
        // The job tells why; the file it was writing is no result, and the handler that asks about it goes.
        MarkFailed();
        SetImageWriteFailureHandler({});
        if (!m_part.path.IsEmpty())
            RemovePartFile(std::exchange(m_part, PartFile()));
        throw;
    }
}

void SaveJob::EndStages() {
    // The writing thread goes before the writer; the rows it had not written do not matter any more.
    m_writeBehind.reset();
    EndReadAhead();
    if (Writer()) {
        // A file whose last bytes did not arrive is no result.
        if (!Writer()->Finish())
            MarkFailed();
        DeleteImageWriter(Writer());
    }
    SetImageWriteFailureHandler({});
    OutputLine().reset();
    if (m_part.path.IsEmpty())
        return;
    const bool written = Succeeded();
    if (written && CommitPart(m_part)) {
        m_part = PartFile();
        m_writtenPath = TargetPath();
        return;
    }
    MarkFailed();
    if (IsDiskFull())
        wxLogError("%s", DiskFullText());
    else if (!written)
        TellWriteError();
    RemovePartFile(std::exchange(m_part, PartFile()));
}

void SaveJob::TellWriteError() const {
    const int error = m_partErrors ? m_partErrors->error.load() : 0;
    if (error != 0)
        wxLogError(Translate("Unable to write '%s' to the disk: %s."), TargetPath(),
                   wxSysErrorMsgStr(static_cast<unsigned long>(error)));
}

bool SaveJob::IsDiskFull() const { return m_partErrors && m_partErrors->outOfSpace; }

wxString SaveJob::DiskFullText() const {
    return wxString::Format(Translate("The disk is full: the file '%s' could not be written."), TargetPath());
}

void SaveJob::EndReadAhead() {
    if (!m_readAhead)
        return;
    if (!Succeeded() || IsDone())
        m_readAhead->Stop();
    const bool failed = !GetDocument()->EndInputReadAhead(*m_readAhead) && m_readAhead->Failed();
    const bool outOfMemory = m_readAhead->RanOutOfMemory();
    m_readAhead.reset();
    if (!failed)
        return;
    if (outOfMemory) {
        MarkOutOfMemory();
        return;
    }
    TellUnreadableInput();
    MarkFailed();
}

void SaveJob::TellUnreadableInput() {
    ImageDoc& document = *GetDocument();
    if (document.IsReadFailureTold())
        return;
    // The loads before read the header quietly; one that fails there is read again aloud, so that the reader
    // tells why with the failure.
    if (document.ReadImageInfo())
        wxLogError(Translate("Could not open file '%s'."), document.GetFilename());
}

void SaveJob::OnRunIncomplete() {
    wxLogError(Translate("Unable to resize the image for the file '%s'."), TargetPath());
}

bool SaveJob::CommitPart(const PartFile& part) {
    ImageDoc& document = *GetDocument();
    const FileExistsAction action = document.GetFileExistsAction();
    const bool keepsExisting = action == kFileExistsSkip || action == kFileExistsUniqueName;
    const PartCommitMode mode = keepsExisting ? PartCommitMode::kKeepExisting : PartCommitMode::kReplace;
    const wxString firstName = TargetPath();
    PartCommitFailure failure;
    PartCommitResult result = PartCommitResult::kFailed;
    if (SyncPartFile(part))
        result = CommitSyncedPartFile(part, ToStr(firstName), mode, &failure);
    else
        failure = {PartCommitStep::kSync, errno};
    // Another save, or anything else, may have taken the name since the start: a unique name is the next
    // free one, and skip skips. Names taken as fast as they are tried are not chased for ever.
    for (unsigned tried = 1; result == PartCommitResult::kNameTaken && action == kFileExistsUniqueName; ++tried) {
        if (tried == kUniqueNameTries) {
            wxLogError(Translate("The names from '%s' to '%s' were all taken; the file was not saved."), firstName,
                       TargetPath());
            return false;
        }
        document.SetOutputFileName(NumberedOutputName(m_requestedOutput, ++m_uniqueNumber));
        result = CommitSyncedPartFile(part, ToStr(TargetPath()), mode, &failure);
    }
    switch (result) {
        case PartCommitResult::kCommitted: return true;
        case PartCommitResult::kNameTaken: LogSkipped(); return false;
        case PartCommitResult::kNotAFile: LogNotAFile(); return false;
        case PartCommitResult::kFailed: break;
    }
    wxLogError("%s", CommitFailureText(TargetPath(), wxString::FromUTF8(part.path.c_str()), TargetPath(), failure));
    return false;
}

ImageHandle SaveJob::GetSourceImage() {
    ImageDoc& document = *GetDocument();
    const std::unique_ptr<ImageWriter> writer = ImageFormatRegistry::CreateWriterFor(ToStr(OutputFormat()).c_str());
    if (!writer)
        return {};
    const PixelFormat pixelType =
        ChooseBestPixelType(writer->GetPixelTypes(), document.GetCroppedImageInfo().GetPixelType());
    int openError = 0;
    const StreamPtr input = document.OpenInputStream(&openError);
    if (!input) {
        if (openError != 0)
            wxLogError("%s", OpenFailureText(openError));
        wxLogError(Translate("Unable to open file '%s'."), document.GetFilename());
        return {};
    }
    return LoadImageFile(input.get(), pixelType);
}
