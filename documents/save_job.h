// The resize job that turns one document into one output file. It applies the document's file-exists policy
// first, writes through the output format's writer into a part file of its own beside the target
// (part_file.h), and only when the whole job succeeded (the method wrote every row and reported no failure)
// moves that file over the target in one rename; a failed or stopped job removes its part file and leaves
// any earlier target as it was. Everything here runs on the job's computing thread.
#pragma once

#include <memory>
#include <string>
#include <vector>
#include <wx/filename.h>
#include <wx/string.h>

#include "documents/image_warnings_to_log.h"
#include "documents/resize_job.h"
#include "foundation/base/part_file.h"
#include "imagefiles/image_read_ahead.h"
#include "imagefiles/image_report.h"
#include "imagefiles/image_write_behind.h"

class FileSystem;
class ImageDoc;
class ImageHeader;

// The output's name with a number by the unique-name policy: "photo.jpg" with 2 is "photo2.jpg"; a name
// without an extension gets no dot ("notes" gives "notes2"); 0 gives the name itself. A name that the number
// would make longer than its file system takes loses characters at the end of the name before the number.
wxFileName NumberedOutputName(const wxFileName& output, unsigned number);
// The number of the first free name by the unique-name policy, 0 when nothing holds the output's own: so
// "photo.jpg" becomes "photo1.jpg", or "photo2.jpg" when that exists too. Anything takes a name: a file, a
// folder, a FIFO, a symbolic link, dangling or not.
unsigned FindUniqueOutputNumber(const wxFileName& output);
wxFileName FindUniqueOutputName(const wxFileName& output);

// The file a save of the document would write now: its output path, or under the unique-name policy, when
// that name is taken, the first free one. The information block names it before the save starts; a name
// taken meanwhile makes the save take the next free one as it commits (SaveJob::WrittenPath).
wxString PlannedOutputPath(const ImageDoc& document);

// When the errno of a part file's creation says that the target's folder takes no new files, the message
// that names that folder and the target; otherwise empty. The part file's own name is never shown.
wxString FolderRefusalText(const wxString& targetPath, int error);

// A save is a pipeline when it runs on a worker: the input is decoded ahead on a thread of its own, the
// method resamples on the job's thread (and its helpers), and the rows are encoded and written behind it on
// another, through a bounded ring of rows. The writer still receives the rows in order, and a pause or a
// stop holds or ends every stage within a row. Run on the main thread, a save does each in turn, so that
// thread never waits for another.
class SaveJob : public ResizeJob {
public:
    // How many names a unique name tries when it commits, the first one included: each one taken after it
    // was found free means another program is saving beside this one.
    static constexpr unsigned kUniqueNameTries = 100;

    // For the job's life, from the copy of its document (which loads the input) to its end, the image files'
    // warnings go to the log (image_warnings_to_log.h: jobs and opens may end in any order).
    explicit SaveJob(std::shared_ptr<JobClock> clock = nullptr, bool tickTimer = true);

    // The output path in native form, from the job's document copy.
    wxString TargetPath() const;
    // Read once the job has completed: the file the job put in place, empty when it wrote none (refused,
    // skipped, failed or stopped); and whether the file-exists policy skipped it, at the start or because
    // the name was taken by the time the file was whole.
    const wxString& WrittenPath() const { return m_writtenPath; }
    bool WasSkipped() const { return m_skipped; }
    // Read once the job has completed: a job in test mode (ImageDoc::GetTestMode) passed every check the job
    // makes before it computes, and so would have run.
    bool TestPassed() const { return m_testPassed; }
    // Before the job starts: the input's name, which its reader's warnings are logged with (a job that runs
    // on this thread loads its input as it starts, before Begin names it), and the warnings the user has
    // been shown already (when the image was opened), which are not logged again.
    void SetInputWarnings(const wxString& inputName, std::vector<std::string> alreadyTold) {
        m_warningsToLog.SetInputName(inputName);
        m_warningsToLog.SetAlreadyTold(std::move(alreadyTold));
    }

protected:
    ~SaveJob() override;

    bool IsCancelled() override { return false; }
    bool Begin() override;
    void End() override;
    // The input read whole in the pixel type the output's writer takes best; empty without a writer or when
    // the input cannot be opened.
    ImageHandle GetSourceImage() override;
    void OnCompleted() override {}
    // The file-exists policy: skip refuses and says so, unique name picks a new output name in the job's copy.
    // Refused with a message, whatever the policy: an output that is the input. Only
    // overwrite replaces what holds the name when the file is committed, and only a file (IsTakenByNonFile
    // refuses, with a message, now and at the commit); the others keep it, and skip or take the next free name
    // then.
    bool MayStart() override;
    // Logs that the target was not written, so that a short run never passes for a save in silence.
    void OnRunIncomplete() override;
    // A line of the ring written behind, when there is one.
    ImageLine* GetOutputLine(std::int32_t row) override;
    bool WriteOutputLine(ImageLine& line) override;
    bool FinishOutput() override;

private:
    // Whether the path names the job's input file, links followed.
    bool IsInput(const wxString& path) const;
    // False, with the reason logged, when a size is asked for in pixels outside the sizes the model allows.
    bool IsRequestWithinLimits() const;
    // False, with the reason logged, when the file may need more room than its disk has free.
    bool OutputFitsOnDisk(const ImageHeader& header) const;
    // A write to the part file found no room.
    bool IsDiskFull() const;
    wxString DiskFullText() const;
    // The system's reason for a failed write to the part file, when it told one (a file past the size limit:
    // "File too large"), after the writer's own "File write error".
    void TellWriteError() const;
    // The output format's extension: the document's, else the output file's own.
    wxString OutputFormat() const;
    // The header of the file to write; the document's load type becomes the stored type.
    std::unique_ptr<ImageHeader> MakeOutputHeader(const ImageWriter& writer);
    bool OpenOutput(ImageHeader& header);
    // Moves the part file to the target's name by the file-exists policy; false, with a message (the step that
    // failed and the system's reason, or the skip), when it cannot. A unique name gives up after
    // kUniqueNameTries names.
    bool CommitPart(const PartFile& part);
    // Says that the target is a device, a FIFO, a socket or a folder (or a link to one): nothing a save replaces.
    void LogNotAFile() const;
    // The skip policy found the target's name taken (at the start, or by the time the file was whole): the job
    // is skipped, and says so with the name.
    void LogSkipped();
    void InstallWriteFailureHandler();
    // End's work: the threads, the writer and the part file, committed or removed.
    void EndStages();
    // Begin's end in test mode, every check passed: says that nothing was written; false, so nothing is.
    bool EndTest();
    // Ends the decoding ahead; a failed decode fails the job.
    void EndReadAhead();
    // Says that the input could not be read, and why where its reader can tell, unless the document's own
    // read has said so: once per failed read. A failure remembered from before is said again, in this save's
    // log.
    void TellUnreadableInput();

    // A reader that finishes a damaged input (a truncated JPEG ends in flat grey) says so, and so does a
    // writer that leaves something out; the save's log is where the user hears of it.
    ImageWarningsToLog m_warningsToLog;
    std::unique_ptr<ImageReadAhead> m_readAhead;
    std::unique_ptr<ImageWriteBehind> m_writeBehind;
    bool m_begun = false;  // Begin was called: End owes the clean-up
    PartFile m_part;  // the part file this job created, ours to move or remove; no path before
    wxFileName m_requestedOutput;  // the output name before the unique-name policy numbered it
    unsigned m_uniqueNumber = 0;  // the number the output name carries by that policy
    bool m_skipped = false;
    bool m_testPassed = false;
    wxString m_writtenPath;
    std::shared_ptr<PartFileWriteErrors> m_partErrors;  // shared with the part file's stream
};
