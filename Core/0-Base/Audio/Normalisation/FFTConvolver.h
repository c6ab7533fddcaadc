#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct fftw_plan_s;
struct FFTWLibrary;

// Uniformly partitioned FFT convolution (overlap-save, frequency-domain delay
// line). The impulse response is cut into partitions of one block each; every
// call of process() gives as many outputs as inputs, sample for sample the
// linear convolution of everything fed so far with the response, without
// delay. Calls may feed any number of samples; a call that ends inside a block
// costs one transform pair for that part. Work is done in double precision.
// One object is used by one thread at a time; objects on different threads
// are independent.
class FFTConvolver {
public:
    FFTConvolver() = default;
    ~FFTConvolver();
    FFTConvolver(const FFTConvolver&) = delete;
    FFTConvolver& operator=(const FFTConvolver&) = delete;

    // Takes the response and clears the input history. False, with why in
    // `error`, for a block size of 0 and when FFTW's library cannot be opened
    // (FFTWLibrary.h); every output is then 0, as for an empty response.
    bool init(std::size_t blockSize, const float* ir, std::size_t irLength, std::string* error = nullptr);
    void process(const float* input, float* output, std::size_t length);

private:
    struct Complex {
        double re, im;
    };

    void release();
    void transformWindow(Complex* out);
    void startBlock();

    std::size_t mBlockSize = 0;
    std::size_t mBins = 0;
    std::size_t mPartitionCount = 0;
    std::size_t mCurrent = 0;   // slot of the block being filled in mSegments
    std::size_t mInputPos = 0;  // samples of that block already fed
    bool mBlockStarted = false; // mTail holds the older blocks' part of this block

    std::vector<Complex> mPartitions; // response spectra, partition p at p * mBins
    std::vector<Complex> mSegments;   // input spectra of the last blocks, a ring
    std::vector<Complex> mTail;       // sum over partitions 1.. of this block's output
    std::vector<Complex> mSpectrum;   // scratch for transforms
    std::vector<double> mWindow;      // previous block, then the current one
    std::vector<double> mTime;        // scratch for transforms

    const FFTWLibrary* mFFTW = nullptr;
    fftw_plan_s* mForward = nullptr;
    fftw_plan_s* mInverse = nullptr;
};
