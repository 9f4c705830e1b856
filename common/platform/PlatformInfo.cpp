// Placeholder translation unit; the platform layers live here.
